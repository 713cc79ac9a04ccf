import type { InputHTMLAttributes, ReactNode } from "react";

interface Props extends Omit<InputHTMLAttributes<HTMLInputElement>, "onChange"> {
  id: string;
  label: string;
  aside?: ReactNode;
  onValue: (value: string) => void;
}

// A labelled text field of the sign-in pages.
export function Field({ id, label, aside, onValue, className = "", ...input }: Props) {
  return (
    <div>
      <div className="flex items-baseline justify-between">
        <label htmlFor={id} className="zel-label">
          {label}
        </label>
        {aside}
      </div>
      <input id={id} className={`zel-field ${className}`} onChange={(e) => onValue(e.target.value)} {...input} />
    </div>
  );
}
