; The Windows installer of Kandrel: the text service (TesselinTIP.dll with its
; dictionaries) and the tray program, under Program Files.
;
;   makensis -DVERSION=2026.12.21.0930 -DVERSION_NUMBERS=2026.12.21.930
;            -DBINDIR=<bin folder> -DOUTFILE=<setup.exe> Tesselin.nsi
;
; Switches: /S or /VERYSILENT install without a window or a question
; (/SUPPRESSMSGBOXES and /NORESTART are accepted; nothing here restarts
; Windows), /NOSTARTWITHWINDOWS leaves "Start with Windows" off, /D=<folder>
; chooses the folder. The uninstaller takes /S and /REMOVEUSERDATA.
; Exit codes: 0 installed, 1 cancelled, 2 aborted, 3 the text service could
; not be registered (nothing stays installed).

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION must be defined (the running version)"
!endif
!ifndef VERSION_NUMBERS
  !error "VERSION_NUMBERS must be defined (the running version's four numbers without leading zeros)"
!endif
!ifndef BINDIR
  !error "BINDIR must be defined (the folder with TesselinTIP.dll, TesselinTray.exe and dictionaries)"
!endif
!ifndef OUTFILE
  !error "OUTFILE must be defined"
!endif

!define PRODUCT "Kandrel"
!define PUBLISHER "Tesselin"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesselin"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "TesselinTray"
!define SETTINGS_KEY "Software\Tesselin"
!define TRAY_WINDOW_CLASS "TesselinTrayWindow"
!define ID_EXIT 1004
!define EXIT_REGISTRATION_FAILED 3

; With -DSIGN_COMMAND=<program> (make dist with a code-signing certificate)
; the uninstaller is signed as it is written into the installer, and the
; installer once it is made; the program signs the file it is given in place.
!ifdef SIGN_COMMAND
  !uninstfinalize '"${SIGN_COMMAND}" "%1"'
  !finalize '"${SIGN_COMMAND}" "%1"'
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tesselin"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"
!include "Sections.nsh"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_WELCOMEPAGE_TEXT "Kandrel corrects typing mistakes in English and German while you type, in every Windows program.$\r$\n$\r$\nSetup installs it for everyone on this computer and starts it for you. If an older version is running, it is replaced in place; programs that are open keep the old version until you restart them."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Kandrel is installed and running: look for its icon in the notification area. Programs that were open before keep working as they were until you restart them."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; ---- Shared by installer and uninstaller ----------------------------------

; Asks the running tray program to exit (its window takes the Exit command
; from any sender) and waits until its process has ended, so that its files
; and folder are free; a tray that has not ended within ten seconds is ended.
!macro StopTrayFunction PREFIX
Function ${PREFIX}StopTray
  Push $0
  Push $1
  Push $2
  FindWindow $0 "${TRAY_WINDOW_CLASS}" ""
  ${If} $0 <> 0
    System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
    ; SYNCHRONIZE | PROCESS_TERMINATE
    System::Call 'kernel32::OpenProcess(i 0x00100001, i 0, i r1) p.r2'
    SendMessage $0 ${WM_COMMAND} ${ID_EXIT} 0 $1 /TIMEOUT=5000
    ${If} $2 P<> 0
      System::Call 'kernel32::WaitForSingleObject(p r2, i 10000) i.r1'
      ${If} $1 <> 0
        System::Call 'kernel32::TerminateProcess(p r2, i 1)'
        System::Call 'kernel32::WaitForSingleObject(p r2, i 5000)'
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro StopTrayFunction ""
!insertmacro StopTrayFunction "un."

; Frees the name of an installed file. A file that programs hold (the text
; service is loaded into every program the user types in; the tray program
; of another session may still run) cannot be overwritten or deleted, but it
; can be renamed: it moves aside to "<name>.<n>.old", goes at the next start
; of Windows, and the next install or uninstall removes it when it is free.
!macro MoveAsideFunction PREFIX
Function ${PREFIX}MoveAside
  Exch $0 ; file name inside $INSTDIR
  Push $1
  ${If} ${FileExists} "$INSTDIR\$0"
    Delete "$INSTDIR\$0"
    ${If} ${FileExists} "$INSTDIR\$0"
      StrCpy $1 1
      ${DoWhile} ${FileExists} "$INSTDIR\$0.$1.old"
        IntOp $1 $1 + 1
      ${Loop}
      Rename "$INSTDIR\$0" "$INSTDIR\$0.$1.old"
      Delete /REBOOTOK "$INSTDIR\$0.$1.old"
      ; Programs pick up the new file when they restart; Windows need not.
      SetRebootFlag false
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro MoveAsideFunction ""
!insertmacro MoveAsideFunction "un."

; Calls an export of the installed text service in this process, as regsvr32
; does. Leaves the HRESULT in $0 (a negative number on failure; -1 when the
; DLL or its export cannot be found).
!macro CallServerExportFunction PREFIX
Function ${PREFIX}CallServerExport
  Exch $1 ; export name
  Push $2
  Push $3
  StrCpy $0 -1
  System::Call 'kernel32::LoadLibraryW(w "$INSTDIR\TesselinTIP.dll") p.r2'
  ${If} $2 P<> 0
    System::Call 'kernel32::GetProcAddress(p r2, m r1) p.r3'
    ${If} $3 P<> 0
      System::Call '::$3() i.r0'
    ${EndIf}
    System::Call 'kernel32::FreeLibrary(p r2)'
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro CallServerExportFunction ""
!insertmacro CallServerExportFunction "un."

; The files this installer puts into $INSTDIR, and the entries it makes.
!macro RemoveInstalledFunction PREFIX
Function ${PREFIX}RemoveInstalled
  SetOutPath "$TEMP" ; a folder that is a current directory cannot be removed
  Push "TesselinTIP.dll"
  Call ${PREFIX}MoveAside
  Push "TesselinTray.exe"
  Call ${PREFIX}MoveAside
  Push "dictionaries\en_US_image.bin"
  Call ${PREFIX}MoveAside
  Push "dictionaries\de_DE_image.bin"
  Call ${PREFIX}MoveAside
  Delete "$INSTDIR\*.old"
  RMDir /r "$INSTDIR\dictionaries"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  SetShellVarContext current
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
FunctionEnd
!macroend
!insertmacro RemoveInstalledFunction ""
!insertmacro RemoveInstalledFunction "un."

; ---- Installer -------------------------------------------------------------

Section "-Kandrel" SecMain
  SetOutPath "$INSTDIR"
  Call StopTray
  Delete "$INSTDIR\*.old"
  Push "TesselinTIP.dll"
  Call MoveAside
  Push "TesselinTray.exe"
  Call MoveAside

  File "${BINDIR}\TesselinTIP.dll"
  File "${BINDIR}\TesselinTray.exe"
  ; Programs hold the dictionary images mapped, like the DLL.
  Push "dictionaries\en_US_image.bin"
  Call MoveAside
  Push "dictionaries\de_DE_image.bin"
  Call MoveAside
  RMDir /r "$INSTDIR\dictionaries"
  SetOutPath "$INSTDIR\dictionaries"
  File "${BINDIR}\dictionaries\*"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  DetailPrint "Registering the text service"
  Push "DllRegisterServer"
  Call CallServerExport
  ${If} $0 <> 0
    IntFmt $1 "0x%08X" $0
    Call RemoveInstalled
    MessageBox MB_OK|MB_ICONSTOP "Kandrel could not be registered as a text service (error $1), so it was not installed.$\r$\n$\r$\nYour learned words and settings are kept." /SD IDOK
    SetErrorLevel ${EXIT_REGISTRATION_FAILED}
    Quit
  ${EndIf}

  SetShellVarContext all
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\TesselinTray.exe"
  SetShellVarContext current

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\TesselinTray.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

Section "Start Kandrel with Windows" SecStartWithWindows
  ; The same value the tray program's "Start with Windows" writes.
  WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\TesselinTray.exe"'
SectionEnd

Section "-Start" SecStart
  ${IfNot} ${SectionIsSelected} ${SecStartWithWindows}
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  Call StartTray
SectionEnd

;
; Starts the tray program with the signed-in user's rights, not with this
; installer's: the window of an elevated tray program would not take
; commands from the user's programs (Windows keeps lower programs from
; sending to higher ones), and its shared settings could be closed to them.
; While the shell runs without elevation and this installer with it, the
; shell is asked to start the program; otherwise it is started directly.
Function StartTray
  Push $0
  Push $1
  Push $2
  StrCpy $2 0 ; the shell runs without elevation
  System::Call 'user32::GetShellWindow() p.r0'
  ${If} $0 P<> 0
    System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
    ; PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r1) p.r0'
    ${If} $0 P<> 0
      Push $0
      Call IsElevated
      Pop $1
      System::Call 'kernel32::CloseHandle(p r0)'
      ${If} $1 == 0
        System::Call 'kernel32::GetCurrentProcess() p.r0'
        Push $0
        Call IsElevated
        Pop $2
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $2 == 1
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\TesselinTray.exe"'
  ${Else}
    Exec '"$INSTDIR\TesselinTray.exe"'
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Whether the process whose handle is on the stack runs elevated: 1, 0, or
; -1 when its token cannot be read.
Function IsElevated
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $3 -1
  ; TOKEN_QUERY
  System::Call 'advapi32::OpenProcessToken(p r0, i 8, *p .r1) i.r2'
  ${If} $2 <> 0
    ; TokenElevation (20): one DWORD, TokenIsElevated
    System::Call 'advapi32::GetTokenInformation(p r1, i 20, *i .r3, i 4, *i .r2) i.r2'
    ${If} $2 == 0
      StrCpy $3 -1
    ${ElseIf} $3 <> 0
      StrCpy $3 1
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext current
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/VERYSILENT" $R1
  ${IfNot} ${Errors}
    SetSilent silent
  ${EndIf}

  ; An upgrade keeps the user's own "Start with Windows" choice.
  ClearErrors
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${IfNot} ${Errors}
    ClearErrors
    ReadRegStr $R1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} ${Errors}
      !insertmacro UnselectSection ${SecStartWithWindows}
    ${EndIf}
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/NOSTARTWITHWINDOWS" $R1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecStartWithWindows}
  ${EndIf}
FunctionEnd

; ---- Uninstaller -----------------------------------------------------------

Section "-un.Kandrel" SecUnMain
  Call un.StopTray
  DetailPrint "Removing the text service"
  Push "DllUnregisterServer"
  Call un.CallServerExport
  Call un.RemoveInstalled
  ; The downloaded update is no user data: the updater's folder of
  ; downloads, and the file older versions downloaded.
  RMDir /r "$LOCALAPPDATA\Tesselin\Updates"
  Delete "$LOCALAPPDATA\Tesselin\Tesselin-Update.exe"
  RMDir "$LOCALAPPDATA\Tesselin"
SectionEnd

Section /o "un.Also remove my learned words and settings" SecUnUserData
  RMDir /r "$LOCALAPPDATA\Tesselin"
  DeleteRegKey HKCU "${SETTINGS_KEY}"
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext current
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/VERYSILENT" $R1
  ${IfNot} ${Errors}
    SetSilent silent
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/REMOVEUSERDATA" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUnUserData}
  ${EndIf}
FunctionEnd
