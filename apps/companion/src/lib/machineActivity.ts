// How many of a Link machine's sessions work and how many wait for the user.
export interface MachineActivity {
  working: number;
  waiting: number;
}
