import {
  ArrowLeft,
  Attachment,
  Bell,
  Check,
  Computer,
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
  Search,
  Send,
  SidebarCollapse,
  Sparks,
  User,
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
  monitor: Computer,
  user: User,
  bell: Bell,
  sparks: Sparks,
  search: Search,
};

export type IconName = keyof typeof icons;

export function Icon({ name, className = "size-4" }: { name: IconName; className?: string }) {
  const Glyph = icons[name];
  return <Glyph className={className} strokeWidth={1.6} aria-hidden="true" />;
}
