#pragma once

// The program: makes the process's QApplication unless it has one already, and runs the application
// to its end; the result is the program's exit status.
int RunApplication(int argc, char** argv);
