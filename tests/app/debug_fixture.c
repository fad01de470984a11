/* A shared object with one symbol, loaded as a debug library by the tests. */
int scendra_debug_fixture(void) { return 7; }
