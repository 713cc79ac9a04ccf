import type { ReactNode } from "react";

interface Props {
  text: string;
  // shimmers only while on; off, it is the plain element
  on?: boolean;
  as?: "p" | "span";
  className?: string;
  // what is shown, when it is more than the text (the light repeats `text`)
  children?: ReactNode;
}

// A loading text, swept by a light (`text-shimmer`). The light is a copy of the
// text seen through a window that moves across it while the copy moves back,
// so it stays on the text: both are moves the compositor makes alone, and a
// shimmering line costs the page no frames of its own.
export function ShimmerText({ text, on = true, as: Tag = "span", className = "", children = text }: Props) {
  return (
    <Tag className={on ? `text-shimmer ${className}` : className}>
      {children}
      {on && <span className="text-shimmer-light" data-text={text} aria-hidden="true" />}
    </Tag>
  );
}
