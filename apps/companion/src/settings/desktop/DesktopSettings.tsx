import { useEffect, useState } from "react";
import { getDesktopInfo, getSystemInfo, installUpdate } from "../../desktop/bridge/commands";
import { type DesktopInfo, type SystemInfo } from "../../desktop/bridge/types";
import { Card, CardTitle } from "../../ui/Card";
import { Note } from "../../ui/Note";
import { PrimaryButton } from "../../ui/PrimaryButton";
import { SettingRow } from "../../ui/SettingRow";
import { appMemoryCaption, memoryText, processorText, shortcutText, systemText } from "./systemFacts";
import { ShimmerText } from "../../ui/ShimmerText";

const caption = (text: string) => <span className="zel-caption">{text}</span>;

// The settings section that exists only in the desktop app: what the app is
// and the computer it runs on, read once per opening of the dialog.
export function DesktopSettings() {
  const [desktop, setDesktop] = useState<DesktopInfo | null>(null);
  const [system, setSystem] = useState<SystemInfo | null>(null);
  const [installing, setInstalling] = useState(false);
  const [message, setMessage] = useState<{ kind: "ok" | "error"; text: string } | null>(null);

  useEffect(() => {
    let live = true;
    void getDesktopInfo().then((info) => live && info && setDesktop(info));
    void getSystemInfo().then((info) => live && info && setSystem(info));
    return () => {
      live = false;
    };
  }, []);

  if (!desktop) return <ShimmerText as="p" className="zel-caption" text="A carregar…" />;

  const install = async () => {
    setInstalling(true);
    setMessage(null);
    const failure = await installUpdate();
    setMessage(
      failure === null ? { kind: "ok", text: "Atualização instalada. A app reinicia." } : { kind: "error", text: failure },
    );
    setInstalling(false);
  };

  const appMemory = system && appMemoryCaption(system.appMemMb);
  return (
    <div className="flex flex-col gap-4">
      <Card>
        <CardTitle>App Kalvo</CardTitle>
        <SettingRow label="Versão" value={desktop.version} />
        <SettingRow label="Atalho global" value={shortcutText(desktop.shortcut)} action={caption("abre a janela rápida")} />
        <SettingRow label="Arrancar com o sistema" value={desktop.autostart ? "Sim" : "Não"} />
        <SettingRow label="Ícone na barra" value={desktop.tray ? "Ativo" : "Inativo"} />
      </Card>
      {system && (
        <Card>
          <CardTitle>Este computador</CardTitle>
          <SettingRow label="Sistema" value={systemText(system)} />
          <SettingRow label="Processador" value={processorText(system)} />
          <SettingRow label="Memória" value={memoryText(system.memTotalMb)} action={appMemory ? caption(appMemory) : undefined} />
          <p className="zel-caption mt-2">
            Escondida na barra de menu, a app pára as animações e as leituras de rotina para gastar menos.
          </p>
        </Card>
      )}
      {desktop.updates && (
        <Card>
          <CardTitle>Atualizações</CardTitle>
          <SettingRow
            label="Procurar e instalar"
            value="A app atualiza-se sozinha; podes forçar aqui."
            action={
              <PrimaryButton disabled={installing} onClick={() => void install()}>
                Atualizar
              </PrimaryButton>
            }
          />
        </Card>
      )}
      {message && <Note kind={message.kind}>{message.text}</Note>}
    </div>
  );
}
