"""Runs one reference snippet for a C++ test with numpy (and scipy where the snippet imports it).

Usage: python_reference.py WORK_DIR SNIPPET_FILE

WORK_DIR/inputs.txt lists the inputs, one per line: "name real|complex|scalar count"; each array is
WORK_DIR/name.bin (float64 or complex128, native byte order); a scalar's value is the count field.
The snippet sees numpy as np, every input under its name, emit(name, value) and load_scipy_file(path);
every emitted value is written to WORK_DIR/name.bin and listed in WORK_DIR/outputs.txt as
"name real|complex count".
"""
import importlib.util
import os
import sys

import numpy as np


def load_scipy_file(relative_path):
    """Loads one scipy source file (e.g. 'signal/windows/_windows.py') as a module of its own, without
    its package: importing scipy.signal takes about a second, its window module alone a fifth of that.
    Only for files whose imports are absolute."""
    import scipy
    path = os.path.join(scipy.__path__[0], relative_path)
    spec = importlib.util.spec_from_file_location("scipy_file_" + relative_path.replace("/", "_"), path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    work_dir, snippet_file = sys.argv[1], sys.argv[2]
    scope = {"np": np, "load_scipy_file": load_scipy_file}
    with open(os.path.join(work_dir, "inputs.txt")) as listing:
        for line in listing:
            name, kind, value = line.split()
            if kind == "scalar":
                scope[name] = float(value)
            else:
                dtype = np.complex128 if kind == "complex" else np.float64
                scope[name] = np.fromfile(os.path.join(work_dir, name + ".bin"), dtype=dtype)

    outputs = []

    def emit(name, value):
        array = np.asarray(value).ravel()
        if np.iscomplexobj(array):
            array, kind = array.astype(np.complex128), "complex"
        else:
            array, kind = array.astype(np.float64), "real"
        array.tofile(os.path.join(work_dir, name + ".bin"))
        outputs.append("%s %s %d\n" % (name, kind, array.size))

    scope["emit"] = emit
    with open(snippet_file) as source:
        exec(compile(source.read(), snippet_file, "exec"), scope)
    with open(os.path.join(work_dir, "outputs.txt"), "w") as listing:
        listing.writelines(outputs)


if __name__ == "__main__":
    main()
