// The floor of a whole-process figure: a program that loads the shared libraries `axle` loads
// and does nothing else (bench/sim_race.sh times it beside the game's own runs).
int main() { return 0; }
