// The button over a long log that draws its older entries.
export function ShowOlder({ hidden, onShow, className = "" }: { hidden: number; onShow: () => void; className?: string }) {
  if (hidden === 0) return null;
  return (
    <div className={`flex justify-center ${className}`}>
      <button type="button" className="zel-btn-quiet" onClick={onShow}>
        Mostrar mensagens anteriores ({hidden})
      </button>
    </div>
  );
}
