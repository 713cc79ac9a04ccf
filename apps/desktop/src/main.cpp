/*
 * Entry point that hands the command line to kalvo::run.
 */
#include "lib/run.hpp"

int main(int argc, char** argv) { return kalvo::run(argc, argv); }
