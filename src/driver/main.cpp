// The process entry of awk.
#include "awk.h"

int main(int argc, char **argv) { return startawk(argc, argv); }
