// The conversation's own state, shared by the files of the back end.
#pragma once

extern int master_fd;   // the master side of the pair gdb runs on, -1 before
extern char pty_name[]; // the device names of the pair in use
extern char tty_name[];

// Bytes that are no line of their own but belong to a reply or to typed
// input: the reply reader's state is forgotten when the back end closes.
void forget_unread_reply();
