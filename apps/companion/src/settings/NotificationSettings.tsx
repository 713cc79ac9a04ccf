import { useState } from "react";
import {
  dndActive,
  notificationKinds,
  readNotifyPrefs,
  readSoundPrefs,
  writeNotifyPrefs,
  writeSoundPrefs,
  type NotifyPrefs,
  type SoundPrefs,
} from "../lib/notifyPrefs";
import { Card, CardTitle } from "../ui/Card";
import { SettingRow } from "../ui/SettingRow";
import { Switch } from "./Switch";

const HOUR = 3_600_000;
const quietSpans = [
  { id: "off", label: "Desligado", ms: 0 },
  { id: "1h", label: "1 hora", ms: HOUR },
  { id: "4h", label: "4 horas", ms: 4 * HOUR },
  { id: "8h", label: "8 horas", ms: 8 * HOUR },
];

const clock = (at: number) => new Date(at).toLocaleTimeString("pt-PT", { hour: "2-digit", minute: "2-digit" });

// The stored preferences that the toasts (canNotify) and the tones (playSound) read.
export function NotificationSettings() {
  const [notify, setNotify] = useState<NotifyPrefs>(readNotifyPrefs);
  const [sound, setSound] = useState<SoundPrefs>(readSoundPrefs);
  const [now] = useState(Date.now);
  const quiet = dndActive(notify, now) ? notify.dndUntil : null;

  const saveNotify = (next: NotifyPrefs) => {
    writeNotifyPrefs(next);
    setNotify(next);
  };
  const saveSound = (next: SoundPrefs) => {
    writeSoundPrefs(next);
    setSound(next);
  };

  return (
    <div className="flex flex-col gap-4">
      <Card>
        <CardTitle>Notificações</CardTitle>
        <SettingRow
          label="Avisos"
          value="Quando um Zel te responde, pergunta ou pede aprovação."
          action={<Switch label="Avisos" checked={notify.enabled} onChange={(enabled) => saveNotify({ ...notify, enabled })} />}
        />
        <SettingRow
          label="Não incomodar"
          value={quiet ? `Até às ${clock(quiet)}` : "Desligado"}
          action={
            <select
              aria-label="Não incomodar"
              className="zel-field h-9 w-32"
              value={quiet ? "" : "off"}
              onChange={(e) => {
                const span = quietSpans.find((s) => s.id === e.target.value);
                if (span) saveNotify({ ...notify, dndUntil: span.ms ? Date.now() + span.ms : null });
              }}
            >
              {quiet && <option value="">Ativo</option>}
              {quietSpans.map((s) => (
                <option key={s.id} value={s.id}>
                  {s.label}
                </option>
              ))}
            </select>
          }
        />
      </Card>
      <Card>
        <CardTitle>Sons</CardTitle>
        <SettingRow
          label="Sons"
          value="Um toque curto para cada aviso."
          action={<Switch label="Sons" checked={sound.enabled} onChange={(enabled) => saveSound({ ...sound, enabled })} />}
        />
        <SettingRow
          label="Volume"
          value={`${Math.round(sound.volume * 100)} %`}
          action={
            <input
              type="range"
              aria-label="Volume"
              min={0}
              max={100}
              step={5}
              value={Math.round(sound.volume * 100)}
              disabled={!sound.enabled}
              onChange={(e) => saveSound({ ...sound, volume: Number(e.target.value) / 100 })}
              className="w-32 accent-[var(--color-accent)]"
            />
          }
        />
        {notificationKinds.map((kind) => (
          <SettingRow
            key={kind.id}
            label={kind.label}
            value={kind.hint}
            action={
              <Switch
                label={kind.label}
                checked={sound.kinds[kind.id]}
                disabled={!sound.enabled}
                onChange={(on) => saveSound({ ...sound, kinds: { ...sound.kinds, [kind.id]: on } })}
              />
            }
          />
        ))}
      </Card>
    </div>
  );
}
