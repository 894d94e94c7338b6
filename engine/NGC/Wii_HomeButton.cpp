#include "engine/NGC/Wii_HomeButton.h"

#include "engine/NGC/NGC_Hardware.h"

int HomeButtonEnabled = 0;
int AllowHomeButtonButtonPress = 0;

void HomeButtonStartup(const char*) {}
void HomeButtonEnable(int flag) {
    if (!HardwareErrorActive) AllowHomeButtonButtonPress = 1;
    HomeButtonEnabled = flag;
}
