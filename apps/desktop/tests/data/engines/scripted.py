#!/usr/bin/python3
# A fake engine that plays the steps in FAKE_PLAN, separated by ";":
#   out:TEXT      write TEXT (Python escapes) to standard output
#   err:TEXT      the same to standard error
#   lines:N       write "line 0" .. "line N-1", one a line
#   big:N         write one line of N "x" bytes
#   garbage:N     write N bytes of binary noise that is not UTF-8
#   cwd           write the working directory as a line
#   args          write the arguments as a line
#   echo          write each input line back as the hex of its bytes, until input ends
#   log:PATH      append one line to PATH
#   orphan:PATH   leave a child holding standard output open until PATH exists
#   child:PATH    leave a child holding standard output open for good; its pid goes to PATH
#   setsid:PATH   the same with a child in a session of its own, whose own child lives on too;
#                 both pids go to PATH, one a line, once both run
#   deaf          ignore SIGTERM, SIGINT and SIGHUP
#   fds           write the open descriptors below 256 as one line
#   close-stdout  close standard output
#   close-stdin   close standard input
#   linger        sleep until killed
#   kill:SIG      send itself signal SIG
#   exit:N        exit with status N
# Without an exit step it exits with 0 after the last step.
import codecs, os, random, signal, sys, time


# A reader that stopped early closes the pipe; the plan carries on regardless.
def write(fd, data):
    try:
        while data:
            data = data[os.write(fd, data):]
    except BrokenPipeError:
        pass


def main():
    for step in os.environ.get("FAKE_PLAN", "").split(";"):
        name, _, arg = step.partition(":")
        if name == "out" or name == "err":
            write(1 if name == "out" else 2, codecs.escape_decode(arg.encode())[0])
        elif name == "lines":
            write(1, "".join(f"line {i}\n" for i in range(int(arg))).encode())
        elif name == "big":
            write(1, b"x" * int(arg) + b"\n")
        elif name == "garbage":
            noise = random.Random(7).randbytes(int(arg))
            write(1, b"\xff" + noise)
        elif name == "cwd":
            write(1, os.getcwd().encode() + b"\n")
        elif name == "args":
            write(1, " ".join(sys.argv[1:]).encode() + b"\n")
        elif name == "echo":
            for line in sys.stdin.buffer:
                write(1, line.hex().encode() + b"\n")
        elif name == "log":
            with open(arg, "a") as f:
                f.write(f"{os.getpid()}\n")
        elif name == "orphan":
            if os.fork() == 0:
                while not os.path.exists(arg):
                    time.sleep(0.01)
                os._exit(0)
        elif name == "child":
            pid = os.fork()
            if pid == 0:
                while True:
                    time.sleep(60)
            with open(arg, "w") as f:
                f.write(f"{pid}\n")
        elif name == "setsid":
            ready_r, ready_w = os.pipe()
            if os.fork() == 0:
                os.setsid()
                grandchild = os.fork()
                if grandchild == 0:
                    os.close(ready_w)
                    while True:
                        time.sleep(60)
                with open(arg, "w") as f:
                    f.write(f"{os.getpid()}\n{grandchild}\n")
                os.close(ready_w)
                while True:
                    time.sleep(60)
            os.close(ready_w)
            os.read(ready_r, 1)
        elif name == "deaf":
            for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                signal.signal(sig, signal.SIG_IGN)
        elif name == "fds":
            open_fds = []
            for fd in range(256):
                try:
                    os.fstat(fd)
                    open_fds.append(str(fd))
                except OSError:
                    pass
            write(1, " ".join(open_fds).encode() + b"\n")
        elif name == "close-stdout":
            os.close(1)
        elif name == "close-stdin":
            os.close(0)
        elif name == "linger":
            while True:
                time.sleep(60)
        elif name == "kill":
            os.kill(os.getpid(), int(arg))
            time.sleep(60)
        elif name == "exit":
            os._exit(int(arg))
    os._exit(0)


main()
