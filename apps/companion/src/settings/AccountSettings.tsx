import { SignOutButton } from "../auth/SignOutButton";
import type { User } from "../lib/types";
import { Card, CardTitle } from "../ui/Card";
import { SettingRow } from "../ui/SettingRow";

export function AccountSettings({ user, onSignOut }: { user: Pick<User, "email" | "name"> | null; onSignOut: () => void }) {
  return (
    <Card>
      <CardTitle>Conta</CardTitle>
      <SettingRow
        label="E-mail"
        value={
          <span className="block truncate text-[13px] text-muted" data-selectable>
            {user?.email || "—"}
          </span>
        }
      />
      {user?.name && <SettingRow label="Nome" value={user.name} />}
      <SettingRow label="Sessão" value="Termina a sessão neste dispositivo." action={<SignOutButton onSignOut={onSignOut} />} />
    </Card>
  );
}
