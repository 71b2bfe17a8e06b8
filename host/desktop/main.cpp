// The desktop host: opens the window and runs the frame loop. Filled in with the engine core.
int main() { return 0; }
