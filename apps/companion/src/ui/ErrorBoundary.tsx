import { Component, type ErrorInfo, type ReactNode } from "react";
import { Note } from "./Note";

interface State {
  failed: boolean;
}

export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("kalvo: a pane failed", error, info.componentStack);
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="flex min-h-[40vh] items-center justify-center p-6">
        <div className="w-full max-w-sm space-y-3">
          <Note kind="error">Esta parte da app falhou. Recarrega a janela para tentar de novo.</Note>
          <button type="button" className="zel-btn-quiet" onClick={() => window.location.reload()}>
            Recarregar
          </button>
        </div>
      </div>
    );
  }
}
