#ifndef TESTHOOK_H
#define TESTHOOK_H

class QMainWindow;

// Test builds only. When the environment variable LRV_CLIPBOARD_TEST_DUMP
// names a folder, the window reports into it:
//   ready       written once the window is on screen and painted;
//   window.png  a screenshot taken shortly after each clipboard change;
//   window-rowN.png  a screenshot with row N of the formats list selected, as
//               the hook clicks through every row after a change;
//   state.json  the formats list and the panes as shown after the change and
//               for every row, written last.
// Without the variable nothing is installed.
void installClipboardTestHook(QMainWindow *window);

#endif // TESTHOOK_H
