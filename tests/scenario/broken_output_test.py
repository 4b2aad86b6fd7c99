#!/usr/bin/env python3
"""The runner's trace is its output: standard output that cannot be written (a pipe whose
reader is gone, a full device) ends the run with exit 1 and one line on standard error,
never with SIGPIPE and never as success.
Usage: broken_output_test.py KWOMD-SCENARIO SCENARIO"""
import os
import re
import subprocess
import sys

runner, scenario = sys.argv[1], sys.argv[2]


def closed_pipe():
    read, write = os.pipe()
    os.close(read)
    return write


cases = [
    ("a pipe whose reader is gone", closed_pipe, "Broken pipe"),
    ("a full device", lambda: os.open("/dev/full", os.O_WRONLY), "No space left on device"),
]
failed = False
for name, make, why in cases:
    out = make()
    run = subprocess.run([runner, scenario], stdout=out, stderr=subprocess.PIPE, timeout=60)
    os.close(out)
    err = run.stderr.decode("utf-8", "replace")
    pattern = r"kwomd-scenario: steps\[0\] \"[a-z]+\": the trace could not be written \(%s\)\n" % re.escape(why)
    if run.returncode != 1 or not re.fullmatch(pattern, err):
        print("FAIL: %s: exit %d, standard error %r" % (name, run.returncode, err))
        failed = True
print("broken output: %s" % ("failed" if failed else "passed"))
sys.exit(1 if failed else 0)
