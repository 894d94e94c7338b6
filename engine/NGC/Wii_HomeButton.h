// The home-button menu: HOME on a remote opens the console's menu over the game (paused, told through
// two callbacks), the menu's choice is carried out, and while the game has the menu switched off HOME
// shows a small icon instead.
#pragma once

extern int HomeButtonEnabled;
extern int AllowHomeButtonButtonPress;

void HomeButtonStartup(const char* directory);
void HomeButtonEnable(int flag);
