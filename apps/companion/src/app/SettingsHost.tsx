import { Suspense, useEffect, useState } from "react";
import { SignOutButton } from "../auth/SignOutButton";
import { loadModels } from "../composer/ModelPicker";
import { readModelPrefs, writeModelPrefs } from "../lib/prefs";
import type { ModelInfo, User } from "../lib/types";
import { SettingsPanel } from "./pages";

interface Props {
  user: User | null;
  modelChoice: boolean;
  initialSection: string | null;
  onClose: () => void;
  onSignOut: () => void;
  onOpenBot: (botId: string) => void;
}

// The settings dialog with the models to choose from; the chosen model is
// the stored model preference the composer sends with each message.
export function SettingsHost(props: Props) {
  const [models, setModels] = useState<ModelInfo[]>([]);
  const [model, setModel] = useState(() => readModelPrefs().model);

  useEffect(() => {
    if (!props.modelChoice) return;
    let live = true;
    void loadModels().then((found) => live && setModels(found));
    return () => {
      live = false;
    };
  }, [props.modelChoice]);

  return (
    <Suspense fallback={null}>
      <SettingsPanel
        user={props.user}
        preferences={{ model }}
        models={models}
        modelChoice={props.modelChoice}
        saving={false}
        onSetModel={(id) => setModel(writeModelPrefs({ model: id }).model)}
        initialSection={props.initialSection}
        onClose={props.onClose}
        signOut={<SignOutButton onSignOut={props.onSignOut} />}
        onOpenBot={props.onOpenBot}
      />
    </Suspense>
  );
}
