"""How long a desktop test may take beyond its own time limit (its TIME_LIMIT,
which its session stops it at): CTest's TIMEOUT for it is TIME_LIMIT plus
ENDING, and plus WINE_ENDING where Wine runs (desktop_test.cmake reads the
two lines below)."""
# Seconds for the session to end: each process asked to end, then forced, the
# logs kept; and for the test's own steps before its session starts.
ENDING = 20
# Seconds more where Wine runs: wineserver -k, then waiting for the prefix's processes.
WINE_ENDING = 60
