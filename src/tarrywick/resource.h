// Resource ids of the runner.
#pragma once

#define IDD_TARRYWICK_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_PROGRESS_LOG 1000
