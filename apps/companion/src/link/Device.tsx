import { AuthLayout } from "../ui/AuthLayout";
import { PrimaryButton } from "../ui/PrimaryButton";

interface Props {
  initialCode: string;
  onDone: () => void;
}

// The device approval page arrives with Link; until then it says so.
export function DevicePage({ initialCode, onDone }: Props) {
  return (
    <AuthLayout title="Ligar o CLI" lead="A aprovação de dispositivos chega em breve.">
      {initialCode && (
        <p className="zel-caption mb-4" data-selectable>
          Código: <span className="font-mono text-soft">{initialCode.trim().toUpperCase()}</span>
        </p>
      )}
      <PrimaryButton onClick={onDone} className="w-full">
        Voltar
      </PrimaryButton>
    </AuthLayout>
  );
}
