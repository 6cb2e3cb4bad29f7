#pragma once

#include <string>
#include <vector>

// Runs a Python program under /usr/bin/python3 (the interpreter with numpy and scipy) and returns
// every number it prints, in order. The program must not contain a single quote. Fails the current
// test, returning an empty list, when the interpreter cannot run it.
std::vector<double> RunPythonNumbers(const std::string& program);
