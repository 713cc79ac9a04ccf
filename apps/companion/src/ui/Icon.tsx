import {
  ArrowLeft,
  Attachment,
  Check,
  Copy,
  Folder,
  Laptop,
  List,
  Lock,
  LogOut,
  Mail,
  Menu,
  MoreHoriz,
  NavArrowDown,
  NavArrowRight,
  Plus,
  Send,
  SidebarCollapse,
  Xmark,
} from "iconoir-react";

const icons = {
  more: MoreHoriz,
  paperclip: Attachment,
  send: Send,
  menu: Menu,
  sidebar: SidebarCollapse,
  list: List,
  plus: Plus,
  folder: Folder,
  close: Xmark,
  chevronDown: NavArrowDown,
  chevronRight: NavArrowRight,
  laptop: Laptop,
  copy: Copy,
  check: Check,
  logout: LogOut,
  mail: Mail,
  lock: Lock,
  back: ArrowLeft,
};

export type IconName = keyof typeof icons;

export function Icon({ name, className = "size-4" }: { name: IconName; className?: string }) {
  const Glyph = icons[name];
  return <Glyph className={className} strokeWidth={1.6} aria-hidden="true" />;
}
