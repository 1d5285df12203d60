# Loaded by Orca from its user settings directory (passed with --user-prefs)
# when a desktop session with a screen reader starts it (screen_reader.py).
# Keeps the private Orca to speech and braille, and makes its debug log
# readable while Orca runs.
from orca import debug, settings

# Orca opens --debug-file block-buffered, so "SPEECH OUTPUT" lines would only
# reach the file in 8 KiB lumps; the test reads the log as Orca speaks.
if debug.debugFile is not None:
    try:
        debug.debugFile.reconfigure(line_buffering=True)
    except (AttributeError, ValueError):
        pass

# Braille on, so that Orca writes each braille line to its log (no display
# is attached; Orca tries BrlAPI, fails quietly and goes on). No sound player.
settings.enableBraille = True
settings.enableSound = False
