import js from "@eslint/js";
import tseslint from "typescript-eslint";

export default tseslint.config(
  { ignores: ["dist", "node_modules"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  // Dropping a field by destructuring leaves a name that is meant to go unused.
  { rules: { "@typescript-eslint/no-unused-vars": ["error", { ignoreRestSiblings: true }] } },
  // The tests read raw protocol lines from a child process; their shape is what the tests assert.
  { files: ["test/**"], rules: { "@typescript-eslint/no-explicit-any": "off" } },
);
