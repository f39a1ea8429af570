#!/bin/sh
# Install what building and testing need, when it is missing; with the
# argument "fuzz", also what tools/fuzz needs (AFL++ and clang's sanitizer
# runtime). As root this uses apt-get; otherwise it names the packages.
need=""
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v ninja >/dev/null 2>&1 || need="$need ninja-build"
command -v g++ >/dev/null 2>&1 || need="$need g++"
command -v bison >/dev/null 2>&1 || need="$need bison"
command -v python3 >/dev/null 2>&1 || need="$need python3"
[ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
# The manual page's lint, and GNU parallel for the tests of examples/parallel.
command -v mandoc >/dev/null 2>&1 || need="$need mandoc"
command -v groff >/dev/null 2>&1 || need="$need groff-base"
parallel --version 2>/dev/null | grep -q "GNU parallel" || need="$need parallel"
# CI's second compiler and C++ library.
command -v clang++ >/dev/null 2>&1 || need="$need clang"
[ -f /usr/include/c++/v1/vector ] || need="$need libc++-dev libc++abi-dev"
if [ "$1" = fuzz ]; then
    command -v afl-clang-fast++ >/dev/null 2>&1 || need="$need afl++"
    ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.asan-*.a >/dev/null 2>&1 ||
        need="$need libclang-rt-14-dev"
fi
[ -z "$need" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "installing:$need"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq $need >/dev/null || exit 1
else
    echo "please install:$need (e.g. sudo apt-get install$need)" >&2
    exit 1
fi
