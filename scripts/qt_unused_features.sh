# shellcheck shell=bash
# Parts of Qt the program never uses, left out of the Qt builds for Windows and
# the web (scripts/windows/toolchain.sh, scripts/web/toolchain.sh): less to
# compile on a first build, less of the web module for a child to download,
# and nothing of them would reach a child. Only parts that stand
# alone: Qt's own Windows styles include the item views, tool bars, tab bars,
# spin boxes, group boxes, input dialogs, command-link buttons and the graphics
# view with its effects (the Windows 11 style's shadows), which stay, and so
# does Direct2D, without which Qt leaves out its DirectWrite font database
# (the Windows toolchain leaves out only its second platform plugin).
# Every name here is a feature of Qt 6.4 and of Qt 6.8. Sourced; sets
# QT_UNUSED_FEATURE_OPTIONS.
QT_UNUSED_FEATURES=(
    # Widgets: dialogs, and widgets no sheet shows.
    colordialog filedialog fontdialog progressdialog errormessage wizard
    calendarwidget dial lcdnumber keysequenceedit fontcombobox
    columnview datawidgetmapper syntaxhighlighter undoview splashscreen scroller
    # Style sheets: the sheets are drawn by their own code.
    style-stylesheet
    # Gui: documents written as PDF, ODF or Markdown, animations, pictures,
    # undo, the tray.
    pdf textodfwriter textmarkdownreader textmarkdownwriter movie picture
    undocommand undostack undogroup systemtrayicon
    # Core: MIME types, processes, shared memory, other calendars.
    mimetype process sharedmemory systemsemaphore
    hijricalendar islamiccivilcalendar jalalicalendar
)
QT_UNUSED_FEATURE_OPTIONS=("${QT_UNUSED_FEATURES[@]/#/-no-feature-}")
