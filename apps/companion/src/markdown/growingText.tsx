import { memo } from "react";

// A growing text too long to parse, cut after the first white space that follows
// each `size` characters: a cut never moves as the text grows, so the pieces
// before the last keep their text, and the browser lays out only the last one
// again. A run without white space stays in one piece.
export function textPieces(text: string, size: number): string[] {
  const pieces: string[] = [];
  let start = 0;
  while (start < text.length) {
    const space = text.slice(start + size).search(/\s/);
    const end = space < 0 ? text.length : start + size + space + 1;
    pieces.push(text.slice(start, end));
    start = end;
  }
  return pieces;
}

const Piece = memo(function Piece({ text }: { text: string }) {
  return <span className="block">{text}</span>;
});

// The text as sent, its lines and spaces kept.
export function GrowingText({ text, size }: { text: string; size: number }) {
  return (
    <p className="whitespace-pre-wrap">
      {textPieces(text, size).map((piece, i) => (
        <Piece key={i} text={piece} />
      ))}
    </p>
  );
}
