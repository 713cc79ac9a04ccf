import { lazyPage } from "../ui/lazyPage";

// Every page that is not needed at start comes in its own chunk.
export const QuickPanel = lazyPage(() => import("../desktop/QuickPanel"), "QuickPanel");
export const TrayPanel = lazyPage(() => import("../desktop/TrayPanel"), "TrayPanel");
export const ToastPanel = lazyPage(() => import("../desktop/ToastPanel"), "ToastPanel");
export const ResetPasswordPage = lazyPage(() => import("../auth/ResetPassword"), "ResetPasswordPage");
export const DevicePage = lazyPage(() => import("../link/DevicePage"), "DevicePage");
export const LinkSetup = lazyPage(() => import("../link/LinkSetup"), "LinkSetup");
export const OperationsCenter = lazyPage(() => import("../operations/OperationsCenter"), "OperationsCenter");
export const SettingsPanel = lazyPage(() => import("../settings/SettingsPanel"), "SettingsPanel");
export const LinkWorkspace = lazyPage(() => import("../link/workspace/LinkWorkspace"), "LinkWorkspace");
