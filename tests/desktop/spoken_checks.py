"""What the screen-reader tests share: a run's transcript, kept in a file on
request; each check's verdict, with what was heard when it failed; and their
command line, ARGUMENT [--transcript FILE]."""
import os
import sys


def report(transcript, transcript_file, checks, failure, after_failure=""):
    """Prints the transcript and the checks ((ok, what, heard) each), the
    failure that stopped the run, if any, with what helps to read it; keeps
    the transcript in transcript_file when one is given. Returns the exit status."""
    print(transcript)
    if transcript_file:
        with open(transcript_file, "w", encoding="utf-8") as out:
            out.write(transcript + "\n")
    failed = [what for ok, what, _heard in checks if not ok]
    for ok, what, heard in checks:
        print("%s: %s" % ("ok  " if ok else "FAIL", what))
        if not ok and heard:
            print("      heard: " + " | ".join(repr(line) for line in heard))
    if failure:
        print("FAIL: " + failure)
        if after_failure:
            print(after_failure)
    if failure or failed:
        print("FAIL: %d of %d checks failed%s" % (len(failed), len(checks),
                                                  ", and the run stopped early" if failure else ""))
        return 1
    print("PASS: all %d checks" % len(checks))
    return 0


def command_line(what):
    """(the one argument as an absolute path, the transcript file or None);
    exits with the usage on anything else. `what` names the argument."""
    arguments = sys.argv[1:]
    usage = "usage: %s %s [--transcript FILE]" % (os.path.basename(sys.argv[0]), what)
    transcript_file = None
    if "--transcript" in arguments:
        at = arguments.index("--transcript")
        if at + 1 >= len(arguments):
            sys.exit(usage)
        transcript_file = os.path.abspath(arguments[at + 1])
        del arguments[at:at + 2]
    if len(arguments) != 1:
        sys.exit(usage)
    return os.path.abspath(arguments[0]), transcript_file
