import type { InputHTMLAttributes, ReactNode } from "react";

interface Props extends Omit<InputHTMLAttributes<HTMLInputElement>, "onChange"> {
  id: string;
  label: string;
  aside?: ReactNode;
  onValue: (value: string) => void;
}

// A labelled text field of the sign-in pages. The aside (a link) is drawn beside the label
// but comes after the field in the keyboard's order, so Tab goes from field to field.
export function Field({ id, label, aside, onValue, className = "", ...input }: Props) {
  return (
    <div className="flex flex-wrap items-baseline justify-between">
      <label htmlFor={id} className="zel-label">
        {label}
      </label>
      <input
        id={id}
        className={`zel-field order-last basis-full ${className}`}
        onChange={(e) => onValue(e.target.value)}
        {...input}
      />
      {aside}
    </div>
  );
}
