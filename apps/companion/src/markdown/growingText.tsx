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

// About how many characters of agent text fill a line of the log at its widest.
const LINE_CHARS = 100;

// The lines a piece takes at the log's width, about: its place is kept by this
// height until the browser first lays it out.
export function estimatedLines(text: string): number {
  let lines = 0;
  for (const line of text.split("\n")) lines += Math.max(1, Math.ceil(line.length / LINE_CHARS));
  return lines;
}

// A piece out of view is neither laid out nor painted: in the desktop's web
// view, each frame of a flood into one paragraph laid the whole text out again,
// the longer it grew the longer the frame (over a second at 800 KB). The
// browser keeps the height it last laid a piece out at.
const Piece = memo(function Piece({ text }: { text: string }) {
  return (
    <span className="block" style={{ contentVisibility: "auto", containIntrinsicBlockSize: `auto ${estimatedLines(text)}lh` }}>
      {text}
    </span>
  );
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
