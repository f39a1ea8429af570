// The process entry of awk-ref: the same interpreter, evaluating every
// program by the reference path only, so that tests can compare the
// shortcuts of awk with it.
#include "awk.h"

int main(int argc, char **argv) {
    refpath = true;
    return startawk(argc, argv);
}
