; The Windows installer of Vortan, built on Debian with makensis by tools/windows.sh: for the
; current user only (no administrator), into %LOCALAPPDATA%\Programs\Vortan, with Start-menu
; shortcuts, an entry among the installed apps and an uninstaller that leaves nothing behind.
; /S installs and uninstalls silently.
;   makensis -DVERSION=1.0.0 -DPACKAGE=DIR -DFILES=FILES.nsh -DREMOVE=REMOVE.nsh -DICON=vortan.ico
;            -DOUTFILE=vortan-1.0.0-setup.exe installer.nsi
; FILES.nsh installs the package folder's files and REMOVE.nsh deletes exactly those (both
; written by tools/windows.sh from the folder); for vortan.exe it names both programs
; (ProgramFor below).
; A 32-bit installer, which starts on every Windows: it installs the 64-bit vortan.exe on 64-bit
; Windows and the 32-bit one otherwise. -DTARGET=amd64-unicode makes the same installer as a
; 64-bit program, which installs the 64-bit vortan.exe: its twin for the tests on machines that
; run no 32-bit program (tools/windows.sh), never shipped.
!ifndef TARGET
  !define TARGET x86-unicode
!endif
Target ${TARGET}
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
Name "Vortan"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vortan"
BrandingText "Vortan ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Vortan"
VIAddVersionKey /LANG=1033 "FileDescription" "Vortan ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Vortan developers, MIT License"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vortan"
!define MENU_FOLDER "$SMPROGRAMS\Vortan"

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

; The program for this system: the 64-bit one where Windows is 64-bit, else the 32-bit one.
!macro ProgramFor PROGRAM_64 PROGRAM_32
  ${If} ${RunningX64}
    File "${PROGRAM_64}"
  ${Else}
    File "${PROGRAM_32}"
  ${EndIf}
!macroend

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEPAGE_TITLE "Vortan ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "WARNING: photosensitivity. This demo flashes bright, saturated colours over most of the screen many times a second, which can trigger seizures in people with photosensitive epilepsy. If you or anyone watching may be sensitive, start it from the shortcut $\"Vortan (reduced flashing)$\" and stop at once if you feel unwell. P pauses.$\r$\n$\r$\nThis installs Vortan, a small real-time 3D demo, for you alone: no administrator is needed."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The finish page offers to start the demo, and only the safer way.
!define MUI_FINISHPAGE_RUN "$INSTDIR\vortan.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--fps 60 --reduce-flashing"
!define MUI_FINISHPAGE_RUN_TEXT "Start Vortan with reduced flashing"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
FunctionEnd

; A running vortan.exe cannot be replaced or removed: rather than leave a mixed install or an
; uninstall without its uninstaller, ask the user to close it (Retry) or stop (Cancel). Silent,
; it stops at once with status 2, having changed nothing.
!macro StopWhileRunning UN
Function ${UN}stopWhileRunning
  retry:
    IfFileExists "$INSTDIR\vortan.exe" 0 free
    ClearErrors
    FileOpen $0 "$INSTDIR\vortan.exe" a
    IfErrors running
    FileClose $0
    Goto free
  running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Vortan is running from $INSTDIR.$\r$\n$\r$\nClose it, then choose Retry. Cancel stops here and changes nothing." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
  free:
FunctionEnd
!macroend
!insertmacro StopWhileRunning ""
!insertmacro StopWhileRunning "un."

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Vortan"
  Call stopWhileRunning
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR"  ; the shortcuts start in the program's folder
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Vortan.lnk" "$INSTDIR\vortan.exe" "--fps 60" "$INSTDIR\vortan.exe" 0 \
                 SW_SHOWNORMAL "" "The real-time 3D demo, 60 frames a second, flashing fully"
  CreateShortcut "${MENU_FOLDER}\Vortan (reduced flashing).lnk" "$INSTDIR\vortan.exe" "--fps 60 --reduce-flashing" \
                 "$INSTDIR\vortan.exe" 0 SW_SHOWNORMAL "" "The real-time 3D demo with its flashes softened"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vortan"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Vortan developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vortan.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; What the folder holds, the uninstaller included, in KB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Call un.stopWhileRunning
  Delete "${MENU_FOLDER}\Vortan.lnk"
  Delete "${MENU_FOLDER}\Vortan (reduced flashing).lnk"
  RMDir "${MENU_FOLDER}"
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"  ; only when empty: what the user put there stays
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
