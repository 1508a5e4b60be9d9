/* Every resource and control id, shared by lumivex.rc and the code.
   Plain defines only: the resource compiler reads this file too. */
#ifndef LUMIVEX_RESOURCE_IDS_H
#define LUMIVEX_RESOURCE_IDS_H

#define IDD_SETUP 2003
#define IDD_ABOUT 102

#define IDS_DESCRIPTION 1
#define IDI_SAVER 100

/* Setup dialog 2003 */
#define IDC_OK 1
#define IDC_CANCEL 2
#define IDC_RESET 2007
#define IDC_ABOUT 1000
#define IDC_DELAY_MIN 1001
#define IDC_DELAY_MAX 1002
#define IDC_FRAMES_MIN 1004
#define IDC_FRAMES_MAX 1005
#define IDC_MAX_SIZE 1006

/* About box 102 */
#define IDC_ABOUT_TEXT 1006

/* Labels and group boxes are never addressed. */
#define IDC_STATIC -1

#endif
