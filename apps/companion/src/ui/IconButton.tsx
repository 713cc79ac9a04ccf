import { Icon, type IconName } from "./Icon";

interface Props {
  icon: IconName;
  label: string;
  onClick: () => void;
  className?: string;
}

// A square button with one line icon; its label is its name and its tooltip.
export function IconButton({ icon, label, onClick, className = "" }: Props) {
  return (
    <button type="button" className={`icon-btn ${className}`} title={label} aria-label={label} onClick={onClick}>
      <Icon name={icon} className="size-[18px]" />
    </button>
  );
}
