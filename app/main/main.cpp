/*
 * Hands the command line to RunApplication and returns its result as the exit status.
 */
#include "app/RunApplication.h"

int main(int argc, char** argv) { return RunApplication(argc, argv); }
