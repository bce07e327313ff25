#pragma once

// The program's pictures, compiled in from resources.qrc, and its translations
// (:/translations/digestor_LANG.qm). Call InitResources() once before the
// first picture is loaded (the windows' constructors do); later calls do nothing.
//
// Names (QIcon(":/icons/<name>.svg"), drawn on a 32 by 32 grid, sharp at 16 and 32 pixels):
//   tool bar and menus:
//     add-files, add-folder, verify-file (a list with a blue tick), hash-text, exit, view-log,
//     save-log, clear-log, toggle-messages (a list with red lines), copy-messages,
//     clear-messages, skip, cancel, select-all, select-none, upper-case, compare-next,
//     compare-two, export, help, forum, history, copyrights, about
//   hash rows: copy, compare, select
//   log viewer tool bar: save-log (save), copy (copy), clear-log (clear)
//   save-log dialog: browse
//   status bar: worker-idle (grey gear), worker-busy (orange gear), severity-none (grey tick),
//     severity-warning (yellow diamond with "!"), severity-error (red circle with "!")
//   comparisons: match (green tick), mismatch (red cross)
//   program: logo

void InitResources();
