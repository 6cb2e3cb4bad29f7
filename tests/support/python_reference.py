"""Runs one reference snippet for a C++ test with numpy (and scipy where the snippet imports it).

Usage: python_reference.py WORK_DIR SNIPPET_FILE

WORK_DIR/inputs.txt lists the inputs, one per line: "name real|complex|scalar count"; each array is
WORK_DIR/name.bin (float64 or complex128, native byte order); a scalar's value is the count field.
The snippet sees numpy as np, every input under its name and emit(name, value); every emitted value is
written to WORK_DIR/name.bin and listed in WORK_DIR/outputs.txt as "name real|complex count".
"""
import os
import sys

import numpy as np


def main():
    work_dir, snippet_file = sys.argv[1], sys.argv[2]
    scope = {"np": np}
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
