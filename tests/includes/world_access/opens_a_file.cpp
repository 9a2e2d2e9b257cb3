// Opens a file through the C library without naming its header.
void* probe() { return fopen("x", "r"); }
