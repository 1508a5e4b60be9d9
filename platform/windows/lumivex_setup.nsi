; Lumivex-Setup.exe. By default it installs Lumivex.scr for the current user,
; with no administrator rights: into the user's own programs folder, listed in
; the user's installed programs with an uninstaller, and made the user's
; screen saver. Run elevated (or with /ALLUSERS) it installs into the system
; folder for every user instead; making it the current saver is then a choice.
; /CURRENTUSER forces the per-user install. /S runs silently.
;
; makensis -DVERSION=x.y.z "-DCOPYRIGHT=Copyright (C) ..." -DSCR=Lumivex.scr -DLICENSE=LICENSE.txt
;          -DICON=lumivex.ico -DOUTFILE=Lumivex-Setup.exe lumivex_setup.nsi

Unicode true
; Lumivex.scr is a 64-bit program: a 64-bit installer sees the real system
; folder and the 64-bit registry without redirection.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

!ifndef VERSION | COPYRIGHT | SCR | LICENSE | ICON | OUTFILE
  !error "define VERSION, COPYRIGHT, SCR, LICENSE, ICON and OUTFILE"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumivex"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SAVER_VALUE "SCRNSAVE.EXE"

Name "Lumivex Screen Saver"
OutFile "${OUTFILE}"
BrandingText "Lumivex ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Lumivex"
VIAddVersionKey "CompanyName" "Lumivex developers"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}. MIT licence."
VIAddVersionKey "FileDescription" "Lumivex Screen Saver Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

Var AllUsers   ; 1 for every user, 0 for the current one
Var SaverPath  ; where Lumivex.scr is installed
Var WelcomeText
Var FinishText

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEPAGE_TITLE "Lumivex Screen Saver ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "$WelcomeText"
!insertmacro MUI_PAGE_WELCOME
; The MIT licence asks nothing of the user: a page to read, not to accept.
!define MUI_LICENSEPAGE_TEXT_TOP "Lumivex is free software under the MIT licence."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may use, copy, change and pass on Lumivex on these terms; there is nothing to accept. A copy is installed beside the uninstaller as LICENSE.txt."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_PAGE_CUSTOMFUNCTION_PRE componentsPre
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Lumivex is installed"
!define MUI_FINISHPAGE_TEXT "$FinishText"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Lumivex Screen Saver" SecSaver
  SectionIn RO
  ${If} $AllUsers == 1
    SetOutPath "$SYSDIR"
  ${Else}
    SetOutPath "$INSTDIR"
  ${EndIf}
  File "/oname=Lumivex.scr" "${SCR}"
  SetOutPath "$INSTDIR"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${If} $AllUsers == 1
    ${GetSize} "$SYSDIR" "/M=Lumivex.scr /S=0K /G=0" $1 $2 $3
    IntOp $0 $0 + $1
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Lumivex Screen Saver"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Lumivex developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$SaverPath"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Make Lumivex my screen saver" SecCurrent
  ; The saver chosen before, given back by the uninstaller.
  ClearErrors
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "${SAVER_VALUE}"
  ${IfNot} ${Errors}
  ${AndIf} $0 != $SaverPath
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "PreviousScreenSaver" $0
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "${SAVER_VALUE}" $SaverPath
  DetailPrint "Lumivex is now your screen saver."
SectionEnd

Function .onInit
  UserInfo::GetAccountType
  Pop $0
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/ALLUSERS" $2
  ${If} ${Errors}
    ClearErrors
    ${GetOptions} $1 "/CURRENTUSER" $2
    ${If} ${Errors}
    ${AndIf} $0 == "Admin"
      StrCpy $AllUsers 1
    ${Else}
      StrCpy $AllUsers 0
    ${EndIf}
  ${Else}
    StrCpy $AllUsers 1
  ${EndIf}

  ${If} $AllUsers == 1
    ${If} $0 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "Installing for every user needs an administrator: run this setup as an administrator." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\Lumivex"
    StrCpy $SaverPath "$SYSDIR\Lumivex.scr"
    StrCpy $WelcomeText "This installs Lumivex into the system folder for every user of this computer.$\r$\n$\r$\nClick Next to continue."
    StrCpy $FinishText "Lumivex is installed in the system folder for every user of this computer: choose it in the Screen Saver settings."
  ${Else}
    SetShellVarContext current
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Lumivex"
    StrCpy $SaverPath "$INSTDIR\Lumivex.scr"
    ; For one user, being the current saver is the only way to be used.
    !insertmacro SetSectionFlag ${SecCurrent} ${SF_RO}
    !insertmacro SelectSection ${SecCurrent}
    StrCpy $WelcomeText "This installs Lumivex for you alone, in your own programs folder, and makes it your screen saver. It needs no administrator rights; to install Lumivex for every user, run this setup as an administrator instead.$\r$\n$\r$\nClick Next to install."
    StrCpy $FinishText "Lumivex is now your screen saver.$\r$\n$\r$\nThe Screen Saver settings list only the savers in the system folders, so Lumivex, installed for you alone, is not among its choices there; choosing another saver in that list replaces it. Run this setup again to make Lumivex your screen saver again, or run it as an administrator to install it for every user, where the list shows it."
  ${EndIf}
FunctionEnd

Function componentsPre
  ; The only choice belongs to the install for every user.
  ${If} $AllUsers == 0
    Abort
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  DetailPrint "$FinishText"
FunctionEnd

Function un.onInit
  ; An install for every user is the one the machine's entry points at.
  ClearErrors
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
  ${AndIfNot} ${Errors}
    StrCpy $AllUsers 1
    SetShellVarContext all
    StrCpy $SaverPath "$SYSDIR\Lumivex.scr"
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "Lumivex was installed for every user: run its uninstaller as an administrator." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
  ${Else}
    StrCpy $AllUsers 0
    SetShellVarContext current
    StrCpy $SaverPath "$INSTDIR\Lumivex.scr"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; The user's screen saver goes back to the one chosen before, or to none.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "${SAVER_VALUE}"
  ${If} $0 == $SaverPath
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "PreviousScreenSaver"
    ${If} $1 == ""
      DeleteRegValue HKCU "${DESKTOP_KEY}" "${SAVER_VALUE}"
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "${SAVER_VALUE}" $1
    ${EndIf}
  ${EndIf}
  ; A running saver holds its file until the next start of Windows.
  Delete /REBOOTOK "$SaverPath"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; The settings in %APPDATA%\Lumivex are the user's and stay.
SectionEnd
