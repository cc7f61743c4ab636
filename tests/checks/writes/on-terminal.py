# SPDX-License-Identifier: MIT
# on-terminal.py OUT ERR COMMAND...: runs COMMAND with its standard output on
# a terminal (a pseudo-terminal in raw mode, so that its bytes arrive as
# written, LF not turned into CR LF), standard error into ERR and standard
# input empty; keeps what the terminal received in OUT, and exits with
# COMMAND's status (128 + N for a signal N).
import os
import pty
import subprocess
import sys
import tty

out_path, err_path, command = sys.argv[1], sys.argv[2], sys.argv[3:]
leader, follower = pty.openpty()
tty.setraw(follower)
with open(err_path, "wb") as err:
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=follower, stderr=err)
os.close(follower)
received = b""
while True:
    try:
        chunk = os.read(leader, 4096)
    except OSError:
        # EIO: every writer of the terminal has closed it.
        break
    if not chunk:
        break
    received += chunk
status = child.wait()
with open(out_path, "wb") as out:
    out.write(received)
sys.exit(status if status >= 0 else 128 - status)
