import type { ReactNode } from "react";

interface Props {
  children: ReactNode;
  onClick?: () => void;
  disabled?: boolean;
  type?: "button" | "submit";
  className?: string;
}

export function PrimaryButton({ children, onClick, disabled, type = "button", className = "" }: Props) {
  return (
    <button type={type} onClick={onClick} disabled={disabled} className={`zel-btn-primary ${className}`}>
      {children}
    </button>
  );
}
