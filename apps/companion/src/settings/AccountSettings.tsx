import type { ReactNode } from "react";
import type { User } from "../lib/types";
import { Card, CardTitle } from "../ui/Card";
import { SettingRow } from "../ui/SettingRow";

export function AccountSettings({ user, signOut }: { user: Pick<User, "email" | "name"> | null; signOut: ReactNode }) {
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
      <SettingRow label="Sessão" value="Termina a sessão neste dispositivo." action={signOut} />
    </Card>
  );
}
