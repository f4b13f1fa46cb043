#include "engine/driver/app_main.h"

int main(int argc, char** argv) { return mh::appMain(argc, argv); }
