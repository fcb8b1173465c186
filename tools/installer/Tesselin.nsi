; The Windows installer of Kandrel: the text service (TesselinTIP.dll with its
; dictionaries) and the tray program, under Program Files\Kandrel.
;
;   makensis -DVERSION=2026.12.21.0930 -DVERSION_NUMBERS=2026.12.21.930
;            -DBINDIR=<bin folder> -DOUTFILE=<setup.exe> Tesselin.nsi
; The GPL text (COPYING.txt) and the bitmap are beside this script; the
; program icon is the tray program's (tray/win/TesselinTray.ico), or -DICON=.
;
; Switches (the README lists them for administrators):
;   /VERYSILENT or /S       no window, no question
;   /SILENT                 no question, a progress window
;   /SUPPRESSMSGBOXES       no message box; the exit code and /LOG tell
;   /NORESTART              accepted; Setup never restarts Windows
;   /NOSTARTWITHWINDOWS     "Start Kandrel with Windows" off
;   /ALLOWDOWNGRADE         install over a newer version
;   /LANG=en|de             the language of the pages (else the Windows one)
;   /LOG=<file>             what Setup did, one line a step (UTF-16)
;   /D=<folder>             the folder, last on the line; quotes are allowed
; Exit codes: 0 installed, 1 cancelled, 2 aborted, 3 the text service could
; not be registered, 4 the folder cannot be written, 5 a file could not be
; written, 6 a newer version is installed, 7 the installation in another
; folder could not be removed. After 3, 5 and 7 nothing of this version stays
; installed; the user's learned words and settings are kept.
; The uninstaller takes /S (or /VERYSILENT), /REMOVEUSERDATA and /LANG=.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; No build times inside: two builds of one commit give the same bytes.
SetDateSave off
; A file that cannot be written is reported by this script, not by twenty
; Abort/Retry/Ignore boxes.
SetOverwrite try

!ifndef VERSION
  !error "VERSION must be defined (the running version)"
!endif
!ifndef VERSION_NUMBERS
  !error "VERSION_NUMBERS must be defined (the running version's four numbers without leading zeros)"
!endif
; The installed-apps entry's VersionMajor and VersionMinor: year and month.
!searchparse /noerrors "${VERSION_NUMBERS}" "" VERSION_MAJOR "." VERSION_MINOR "."
!ifndef VERSION_MAJOR | VERSION_MINOR
  !error "VERSION_NUMBERS must be four dotted numbers"
!endif
!ifndef BINDIR
  !error "BINDIR must be defined (the folder with TesselinTIP.dll, TesselinTray.exe and dictionaries)"
!endif
; The GNU GPL, version 3: the dictionaries' licence, shown and installed.
!define LICENSE "${__FILEDIR__}/COPYING.txt"
!ifndef ICON
  !if /FileExists "${__FILEDIR__}/../../tray/win/TesselinTray.ico"
    !define ICON "${__FILEDIR__}/../../tray/win/TesselinTray.ico"
  !endif
!endif
!ifndef OUTFILE
  !error "OUTFILE must be defined"
!endif

!define PRODUCT "Kandrel"
!define PUBLISHER "Kandrel"
!define ABOUT_URL "https://tesselin.app/kandrel/"
!define HELP_URL "https://tesselin.app/kandrel/help/"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesselin"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "TesselinTray"
!define SETTINGS_KEY "Software\Tesselin"
; The installation's "Start with Windows" choice, which each user's tray
; program applies to that user at its next start.
!define CHOICE_KEY "Software\Tesselin"
!define CHOICE_VALUE "StartWithWindows"
!define CHOICE_ID_VALUE "StartWithWindowsChoice"
!define TRAY_WINDOW_CLASS "TesselinTrayWindow"
!define ID_EXIT 1004
!define EXIT_REGISTRATION_FAILED 3
!define EXIT_FOLDER_NOT_WRITABLE 4
!define EXIT_FILE_NOT_WRITTEN 5
!define EXIT_NEWER_INSTALLED 6
!define EXIT_PREVIOUS_NOT_REMOVED 7

; With -DSIGN_COMMAND=<program> (make dist with a code-signing certificate)
; the uninstaller is signed as it is written into the installer, and the
; installer once it is made; the program signs the file it is given in place.
!ifdef SIGN_COMMAND
  !uninstfinalize '"${SIGN_COMMAND}" "%1"'
  !finalize '"${SIGN_COMMAND}" "%1"'
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"
!include "Sections.nsh"

Var StartWithWindows    ; 1 or 0: the choice this installation makes
Var PreviousChoice      ; the installed choice and its id, empty without
Var PreviousChoiceId
Var PreviousFolder      ; the installed copy's folder, empty without one
Var PreviousVersion
Var Passive             ; /SILENT: a progress window and nothing to answer
Var NoMessageBoxes      ; /SUPPRESSMSGBOXES
Var LogFile             ; /LOG=, empty without

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
; The program icon's 128-pixel frame on its blue, with the name (164 x 314;
; ImageMagick: the frame resized to 112 pixels, 40 from the top, "Kandrel" in
; DejaVu Sans Bold 22 at 170, "English · Deutsch" in DejaVu Sans 11 at 204).
!define MUI_WELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}/Welcome.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}/Welcome.bmp"
!define MUI_ABORTWARNING
!define MUI_CUSTOMFUNCTION_ABORT UserAbort
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenPassive
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottomText)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenPassive
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenPassive
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The one choice, "Start Kandrel with Windows", on the finish page; the
; program starts when the page is left.
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(StartWithWindowsText)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION FinishChecked
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenPassive
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FinishLeave
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
; One check box, "Also remove my learned words and settings", as wide as the page.
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString WelcomeText ${LANG_ENGLISH} "Kandrel corrects typing mistakes in English and German while you type, in every Windows program.$\r$\n$\r$\nSetup installs it for everyone on this computer and starts it for you. If an older version is running, it is replaced in place; programs that are open keep the old version until you restart them."
LangString WelcomeText ${LANG_GERMAN} "Kandrel korrigiert Tippfehler auf Deutsch und Englisch, während Sie schreiben, in jedem Windows-Programm.$\r$\n$\r$\nSetup installiert es für alle Benutzer dieses Computers und startet es für Sie. Läuft eine ältere Version, wird sie an Ort und Stelle ersetzt; geöffnete Programme behalten die alte Version, bis Sie sie neu starten."
LangString LicenceBottomText ${LANG_ENGLISH} "Kandrel's dictionaries are free software under this licence (GPL version 3 or later). You need not accept it to use Kandrel; it says what you may do when you pass the dictionaries on. A copy is installed as COPYING.txt."
LangString LicenceBottomText ${LANG_GERMAN} "Die Wörterbücher von Kandrel sind freie Software unter dieser Lizenz (GPL Version 3 oder neuer). Um Kandrel zu benutzen, müssen Sie sie nicht annehmen; sie regelt, was Sie bei der Weitergabe der Wörterbücher dürfen. Eine Kopie wird als COPYING.txt installiert."
LangString FinishText ${LANG_ENGLISH} "Kandrel is installed and starts when you click Finish: look for its icon in the notification area. Programs that were open before keep working as they were until you restart them."
LangString FinishText ${LANG_GERMAN} "Kandrel ist installiert und startet, wenn Sie auf „Fertigstellen“ klicken: Sie finden sein Symbol im Infobereich. Programme, die schon geöffnet waren, arbeiten wie bisher, bis Sie sie neu starten."
LangString StartWithWindowsText ${LANG_ENGLISH} "Start Kandrel with Windows"
LangString StartWithWindowsText ${LANG_GERMAN} "Kandrel mit Windows starten"
LangString FolderNotWritable ${LANG_ENGLISH} "Setup cannot write to the folder $INSTDIR, so Kandrel was not installed.$\r$\n$\r$\nChoose a folder that you may write to, or run Setup as an administrator."
LangString FolderNotWritable ${LANG_GERMAN} "Setup kann nicht in den Ordner $INSTDIR schreiben, daher wurde Kandrel nicht installiert.$\r$\n$\r$\nWählen Sie einen Ordner, in den Sie schreiben dürfen, oder starten Sie Setup als Administrator."
LangString FileNotWritten ${LANG_ENGLISH} "Setup could not write the file $R9, so Kandrel was not installed.$\r$\n$\r$\nClose the program that uses the file, or restart Windows, and run Setup again. Your learned words and settings are kept."
LangString FileNotWritten ${LANG_GERMAN} "Setup konnte die Datei $R9 nicht schreiben, daher wurde Kandrel nicht installiert.$\r$\n$\r$\nSchließen Sie das Programm, das die Datei verwendet, oder starten Sie Windows neu, und führen Sie Setup noch einmal aus. Ihre gelernten Wörter und Einstellungen bleiben erhalten."
LangString RegistrationFailed ${LANG_ENGLISH} "Kandrel could not be registered as a text service (error $R9), so it was not installed.$\r$\n$\r$\nYour learned words and settings are kept."
LangString RegistrationFailed ${LANG_GERMAN} "Kandrel konnte nicht als Textdienst registriert werden (Fehler $R9), daher wurde es nicht installiert.$\r$\n$\r$\nIhre gelernten Wörter und Einstellungen bleiben erhalten."
LangString NewerInstalled ${LANG_ENGLISH} "Kandrel $PreviousVersion is installed, which is newer than this Setup's version ${VERSION}. Nothing was changed.$\r$\n$\r$\nTo install the older version all the same, run Setup with /ALLOWDOWNGRADE."
LangString NewerInstalled ${LANG_GERMAN} "Kandrel $PreviousVersion ist installiert und neuer als die Version ${VERSION} dieses Setups. Es wurde nichts geändert.$\r$\n$\r$\nUm die ältere Version trotzdem zu installieren, starten Sie Setup mit /ALLOWDOWNGRADE."
LangString PreviousNotRemoved ${LANG_ENGLISH} "The installation of Kandrel in $PreviousFolder could not be removed (error $R9), so Kandrel was not installed in $INSTDIR.$\r$\n$\r$\nUninstall it first, or install into that folder."
LangString PreviousNotRemoved ${LANG_GERMAN} "Die Installation von Kandrel in $PreviousFolder konnte nicht entfernt werden (Fehler $R9), daher wurde Kandrel nicht in $INSTDIR installiert.$\r$\n$\r$\nDeinstallieren Sie sie zuerst, oder installieren Sie in jenen Ordner."
LangString RemovingPrevious ${LANG_ENGLISH} "Removing the installation in $PreviousFolder"
LangString RemovingPrevious ${LANG_GERMAN} "Die Installation in $PreviousFolder wird entfernt"
LangString Registering ${LANG_ENGLISH} "Registering the text service"
LangString Registering ${LANG_GERMAN} "Der Textdienst wird registriert"
LangString Unregistering ${LANG_ENGLISH} "Removing the text service"
LangString Unregistering ${LANG_GERMAN} "Der Textdienst wird entfernt"
LangString RemoveUserDataText ${LANG_ENGLISH} "Also remove my learned words and settings"
LangString RemoveUserDataText ${LANG_GERMAN} "Gelernte Wörter und Einstellungen entfernen"

; ---- Shared by installer and uninstaller ----------------------------------

; The absolute form of a path, "." and ".." resolved.
!macro FullPath OUT IN
  System::Call 'kernel32::GetFullPathNameW(w "${IN}", i ${NSIS_MAX_STRLEN}, w .s, p 0)'
  Pop ${OUT}
!macroend
!define FullPath "!insertmacro FullPath"

; The log starts with a byte-order mark.
!macro LogByteOrderMark HANDLE
  Push $2
  FileSeek ${HANDLE} 0 CUR $2
  ${If} $2 == 0
    FileWriteWord ${HANDLE} 0xFEFF
  ${EndIf}
  Pop $2
!macroend
!define LogByteOrderMark "!insertmacro LogByteOrderMark"

; A line of the /LOG file (UTF-16 with a byte-order mark), and of the details.
!macro LogFunction PREFIX
Function ${PREFIX}Log
  Exch $0 ; the line
  Push $1
  DetailPrint "$0"
  ${If} $LogFile != ""
    ClearErrors
    FileOpen $1 "$LogFile" a
    ${IfNot} ${Errors}
      FileSeek $1 0 END
      ${LogByteOrderMark} $1
      FileWriteUTF16LE $1 "$0$\r$\n"
      FileClose $1
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro LogFunction ""
!insertmacro LogFunction "un."
!macro Log LINE
  Push "${LINE}"
  Call Log
!macroend
!macro un.Log LINE
  Push "${LINE}"
  Call un.Log
!macroend

; The switches both programs read: /LOG=, /LANG=, /SUPPRESSMSGBOXES.
!macro ReadCommonSwitchesFunction PREFIX
Function ${PREFIX}ReadCommonSwitches
  Push $0
  Push $1
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/LOG=" $1
  ${IfNot} ${Errors}
    StrCpy $LogFile $1
    ${If} $LogFile != ""
      ; A relative name is taken from the current folder, as a tool gives it.
      ${FullPath} $LogFile $LogFile
      Delete "$LogFile"
    ${EndIf}
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/SUPPRESSMSGBOXES" $1
  ${IfNot} ${Errors}
    StrCpy $NoMessageBoxes 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/LANG=" $1
  ${IfNot} ${Errors}
    ${If} $1 == "de"
    ${OrIf} $1 == "German"
    ${OrIf} $1 == "Deutsch"
    ${OrIf} $1 == "1031"
      StrCpy $LANGUAGE ${LANG_GERMAN}
    ${ElseIf} $1 == "en"
    ${OrIf} $1 == "English"
    ${OrIf} $1 == "1033"
      StrCpy $LANGUAGE ${LANG_ENGLISH}
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro ReadCommonSwitchesFunction ""
!insertmacro ReadCommonSwitchesFunction "un."

; Asks the running tray program to exit (its window takes the Exit command
; from any sender) and waits until its process has ended, so that its files
; and folder are free; a tray that has not ended within ten seconds is ended.
!macro StopTrayFunction PREFIX
Function ${PREFIX}StopTray
  Push $0
  Push $1
  Push $2
  FindWindow $0 "${TRAY_WINDOW_CLASS}" ""
  ; A tray program that is starting holds its mutex before it has its
  ; window: wait for the window (five seconds at most).
  ${If} $0 == 0
    ; SYNCHRONIZE
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\TesselinTrayMutex") p.r2'
    ${If} $2 P<> 0
      StrCpy $1 0
      ${DoWhile} $0 == 0
        ${If} $1 >= 50
          ${Break}
        ${EndIf}
        Sleep 100
        IntOp $1 $1 + 1
        FindWindow $0 "${TRAY_WINDOW_CLASS}" ""
      ${Loop}
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
  ${EndIf}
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

; The files this installer puts into $INSTDIR, and the entries it makes. The
; Run value goes for the user who runs this; other users' tray programs are
; gone with the folder, and Windows skips a Run value whose program is missing.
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
  Delete "$INSTDIR\COPYING.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  SetShellVarContext current
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegValue HKLM "${CHOICE_KEY}" "${CHOICE_VALUE}"
  DeleteRegValue HKLM "${CHOICE_KEY}" "${CHOICE_ID_VALUE}"
  DeleteRegKey /ifempty HKLM "${CHOICE_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
FunctionEnd
!macroend
!insertmacro RemoveInstalledFunction ""
!insertmacro RemoveInstalledFunction "un."

; ---- Installer -------------------------------------------------------------

; Says why Setup stops (the text in $R8), leaves nothing of this version
; installed when $R7 is 1, and ends with the exit code on the stack.
Function Fail
  Pop $R6 ; exit code (CallServerExport below sets $0)
  !insertmacro Log "error $R6: $R8"
  ${If} $R7 == 1
    ${If} ${FileExists} "$INSTDIR\TesselinTIP.dll"
      Push "DllUnregisterServer"
      Call CallServerExport
    ${EndIf}
    Call RemoveInstalled
  ${EndIf}
  ${If} $NoMessageBoxes != 1
    MessageBox MB_OK|MB_ICONSTOP "$R8" /SD IDOK
  ${EndIf}
  SetErrorLevel $R6
  Quit
FunctionEnd

; Whether $INSTDIR can be made and written: 1 or 0 on the stack. A folder
; this made is removed again when it cannot be written.
Function IsFolderWritable
  Push $0
  Push $1
  Push $2
  StrCpy $2 0
  StrCpy $1 0
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $1 1
  ${EndIf}
  ClearErrors
  CreateDirectory "$INSTDIR"
  ${IfNot} ${Errors}
    ClearErrors
    FileOpen $0 "$INSTDIR\kandrel-setup-write-test.tmp" w
    ${IfNot} ${Errors}
      FileClose $0
      Delete "$INSTDIR\kandrel-setup-write-test.tmp"
      StrCpy $2 1
    ${EndIf}
  ${EndIf}
  ${If} $2 == 0
  ${AndIf} $1 == 1
    RMDir "$INSTDIR"
  ${EndIf}
  StrCpy $0 $2
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Extracts one file into $OUTDIR, under a name made free first; a file that
; cannot be written ends Setup. (SetOverwrite try skips such a file without
; a word, so the name is checked before and after.)
!macro InstallFile SOURCE NAME
  Push "${NAME}"
  Call FreeName
  ClearErrors
  File "/oname=${NAME}" "${SOURCE}"
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} "$OUTDIR\${NAME}"
    Push "$OUTDIR\${NAME}"
    Call FileNotWritten
  ${EndIf}
!macroend

Function FileNotWritten
  Pop $R9
  StrCpy $R8 "$(FileNotWritten)"
  StrCpy $R7 1
  Push ${EXIT_FILE_NOT_WRITTEN}
  Call Fail
FunctionEnd

; Deletes $OUTDIR\<name on the stack>, or moves it aside when programs hold
; it; a file that can be neither ends Setup.
Function FreeName
  Exch $0
  ${If} ${FileExists} "$OUTDIR\$0"
    Delete "$OUTDIR\$0"
    ${If} ${FileExists} "$OUTDIR\$0"
      Push $1
      StrCpy $1 1
      ${DoWhile} ${FileExists} "$OUTDIR\$0.$1.old"
        IntOp $1 $1 + 1
      ${Loop}
      Rename "$OUTDIR\$0" "$OUTDIR\$0.$1.old"
      Delete /REBOOTOK "$OUTDIR\$0.$1.old"
      SetRebootFlag false
      Pop $1
      ${If} ${FileExists} "$OUTDIR\$0"
        Push "$OUTDIR\$0"
        Call FileNotWritten
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $0
FunctionEnd

; Removes the installation in $PreviousFolder with its own uninstaller, which
; keeps the users' learned words and settings, and waits for it.
Function RemovePreviousInstallation
  Push $0
  !insertmacro Log "$(RemovingPrevious)"
  StrCpy $0 -1
  ${If} ${FileExists} "$PreviousFolder\uninstall.exe"
    ClearErrors
    ; _?= runs it in place, so that this waits for it to finish.
    ExecWait '"$PreviousFolder\uninstall.exe" /S _?=$PreviousFolder' $0
    ${If} ${Errors}
      StrCpy $0 -1
    ${EndIf}
  ${EndIf}
  ${If} $0 == 0
    Delete "$PreviousFolder\uninstall.exe"
    RMDir "$PreviousFolder"
  ${Else}
    StrCpy $R9 $0
    StrCpy $R8 "$(PreviousNotRemoved)"
    StrCpy $R7 0
    Push ${EXIT_PREVIOUS_NOT_REMOVED}
    Call Fail
  ${EndIf}
  Pop $0
FunctionEnd

; "C:\Program Files\Kandrel\" and "c:\program files\kandrel" are one folder.
Function IsPreviousFolderElsewhere
  Push $0
  Push $1
  StrCpy $0 0
  ${If} $PreviousFolder != ""
    ${FullPath} $1 "$INSTDIR\."
    ${FullPath} $0 "$PreviousFolder\."
    ; StrCmp ignores case.
    ${If} $0 == $1
      StrCpy $0 0
    ${Else}
      StrCpy $0 1
    ${EndIf}
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

Section "-Kandrel" SecMain
  !insertmacro Log "installing Kandrel ${VERSION} into $INSTDIR"
  Call IsFolderWritable
  Pop $0
  ${If} $0 != 1
    StrCpy $R8 "$(FolderNotWritable)"
    StrCpy $R7 0
    Push ${EXIT_FOLDER_NOT_WRITABLE}
    Call Fail
  ${EndIf}

  SetOutPath "$INSTDIR"
  Call StopTray
  Call IsPreviousFolderElsewhere
  Pop $0
  ${If} $0 == 1
    Call RemovePreviousInstallation
  ${EndIf}

  SetOutPath "$INSTDIR"
  Delete "$INSTDIR\*.old"
  !insertmacro InstallFile "${BINDIR}\TesselinTIP.dll" "TesselinTIP.dll"
  !insertmacro InstallFile "${BINDIR}\TesselinTray.exe" "TesselinTray.exe"
  !insertmacro InstallFile "${LICENSE}" "COPYING.txt"
  ; Programs hold the dictionary images mapped, like the DLL.
  Push "dictionaries\en_US_image.bin"
  Call MoveAside
  Push "dictionaries\de_DE_image.bin"
  Call MoveAside
  RMDir /r "$INSTDIR\dictionaries"
  SetOutPath "$INSTDIR\dictionaries"
  ; Named one by one, in a fixed order: the same installer from every build.
  !insertmacro InstallFile "${BINDIR}\dictionaries\NOTICE" "NOTICE"
  !macro InstallLanguage TAG
    !insertmacro InstallFile "${BINDIR}\dictionaries\${TAG}.txt" "${TAG}.txt"
    !insertmacro InstallFile "${BINDIR}\dictionaries\${TAG}_abbreviations.txt" "${TAG}_abbreviations.txt"
    !insertmacro InstallFile "${BINDIR}\dictionaries\${TAG}_contractions.txt" "${TAG}_contractions.txt"
    !insertmacro InstallFile "${BINDIR}\dictionaries\${TAG}_counts.bin" "${TAG}_counts.bin"
    !insertmacro InstallFile "${BINDIR}\dictionaries\${TAG}_names.txt" "${TAG}_names.txt"
    !insertmacro InstallFile "${BINDIR}\dictionaries\${TAG}_noun_markers.txt" "${TAG}_noun_markers.txt"
    !insertmacro InstallFile "${BINDIR}\dictionaries\${TAG}_s_stems.txt" "${TAG}_s_stems.txt"
    ; Last: an image newer than its text files is taken without reading them.
    !insertmacro InstallFile "${BINDIR}\dictionaries\${TAG}_image.bin" "${TAG}_image.bin"
  !macroend
  !insertmacro InstallLanguage "de_DE"
  !insertmacro InstallLanguage "en_US"
  SetOutPath "$INSTDIR"
  ClearErrors
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    StrCpy $R9 "$INSTDIR\uninstall.exe"
    StrCpy $R8 "$(FileNotWritten)"
    StrCpy $R7 1
    Push ${EXIT_FILE_NOT_WRITTEN}
    Call Fail
  ${EndIf}

  !insertmacro Log "$(Registering)"
  Push "DllRegisterServer"
  Call CallServerExport
  ${If} $0 <> 0
    IntFmt $R9 "0x%08X" $0
    StrCpy $R8 "$(RegistrationFailed)"
    StrCpy $R7 1
    Push ${EXIT_REGISTRATION_FAILED}
    Call Fail
  ${EndIf}

  SetShellVarContext all
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\TesselinTray.exe"
  SetShellVarContext current

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMajor" ${VERSION_MAJOR}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMinor" ${VERSION_MINOR}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${ABOUT_URL}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${HELP_URL}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\TesselinTray.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallDate" "$2$1$0"
  ; What this version takes, without the files of an older one that
  ; programs still hold (they go at the next start of Windows).
  ${GetSize} "$INSTDIR" "/S=0B /G=1" $0 $1 $2
  ${GetSize} "$INSTDIR" "/M=*.old /S=0B /G=1" $1 $2 $3
  System::Int64Op $0 - $1
  Pop $0
  System::Int64Op $0 + 1023
  Pop $0
  System::Int64Op $0 / 1024
  Pop $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Tells every user's tray program the choice: a new choice (or a new folder,
; which every Run value must name) gets a new id, which each tray program
; applies once to its user; the same choice keeps its id, so that the users'
; own changes stand.
Function WriteStartChoice
  Push $0
  Push $1
  Call IsPreviousFolderElsewhere
  Pop $1
  ${If} $PreviousChoiceId != ""
  ${AndIf} $PreviousChoice == $StartWithWindows
  ${AndIf} $1 == 0
    StrCpy $0 $PreviousChoiceId
  ${Else}
    ; The time of this choice, to the tenth of a microsecond.
    System::Call 'kernel32::GetSystemTimeAsFileTime(*l .r0)'
  ${EndIf}
  WriteRegDWORD HKLM "${CHOICE_KEY}" "${CHOICE_VALUE}" $StartWithWindows
  WriteRegStr HKLM "${CHOICE_KEY}" "${CHOICE_ID_VALUE}" $0
  !insertmacro Log "start with Windows: $StartWithWindows (choice $0)"
  Pop $1
  Pop $0
FunctionEnd

Function .onInstSuccess
  Call WriteStartChoice
  Call StartTray
  !insertmacro Log "installed"
FunctionEnd

Function .onInstFailed
  !insertmacro Log "not installed"
FunctionEnd

Function UserAbort
  !insertmacro Log "cancelled"
  ; The folder the directory page made to try it, when it is still empty.
  RMDir "$INSTDIR"
FunctionEnd

;
; Starts the tray program with the signed-in user's rights, not with this
; installer's: the window of an elevated tray program would not take
; commands from the user's programs (Windows keeps lower programs from
; sending to higher ones), its shared settings could be closed to them, and
; its first start sets "Start with Windows" for the user it runs as.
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

Function SkipWhenPassive
  ${If} $Passive == 1
    Abort
  ${EndIf}
FunctionEnd

; A folder that cannot be written is said at once, and another can be chosen.
Function DirectoryLeave
  Call IsFolderWritable
  Pop $0
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderNotWritable)"
    Abort
  ${EndIf}
FunctionEnd

Function FinishShow
  ${If} $StartWithWindows == 1
    SendMessage $mui.FinishPage.ShowReadme ${BM_SETCHECK} ${BST_CHECKED} 0
  ${EndIf}
FunctionEnd

; The check box is read when the page is left; it opens nothing.
Function FinishChecked
FunctionEnd

Function FinishLeave
  SendMessage $mui.FinishPage.ShowReadme ${BM_GETCHECK} 0 0 $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $StartWithWindows 1
  ${Else}
    StrCpy $StartWithWindows 0
  ${EndIf}
FunctionEnd

; /D= as NSIS reads it takes no quotes; deployment tools, PowerShell and
; Wine quote a folder with spaces: /D="C:\My Programs\Kandrel", or the
; whole switch "/D=C:\My Programs\Kandrel". Either is taken here, from the
; process's own command line (NSIS cuts /D= off the one it keeps).
Function ReadFolderSwitch
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  System::Call 'kernel32::GetCommandLineW() w.r4'
  StrLen $2 $4
  StrCpy $0 1
  StrCpy $3 ""
  ${DoWhile} $0 < $2
    StrCpy $1 $4 3 $0
    ${If} $1 S== "/D="
      IntOp $1 $0 - 1
      StrCpy $3 $4 1 $1 ; the character before: a space, or a quote around the switch
      ${If} $3 == " "
      ${OrIf} $3 == '"'
        ${Break}
      ${EndIf}
      StrCpy $3 ""
    ${EndIf}
    IntOp $0 $0 + 1
  ${Loop}
  ${If} $3 != ""
    IntOp $0 $0 + 3
    StrCpy $1 $4 "" $0
    ; Trailing spaces, then the closing quote of either form.
    ${DoWhile} $1 != ""
      StrCpy $2 $1 1 -1
      ${If} $2 != " "
        ${Break}
      ${EndIf}
      StrCpy $1 $1 -1
    ${Loop}
    StrCpy $2 $1 1
    ${If} $2 == '"'
      StrCpy $1 $1 "" 1
      StrCpy $3 '"'
    ${EndIf}
    StrCpy $2 $1 1 -1
    ${If} $3 == '"'
    ${AndIf} $2 == '"'
      StrCpy $1 $1 -1
    ${EndIf}
    ${If} $1 != ""
      StrCpy $INSTDIR $1
    ${EndIf}
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext current
  StrCpy $StartWithWindows 1
  Call ReadCommonSwitches
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/VERYSILENT" $R1
  ${IfNot} ${Errors}
    SetSilent silent
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/SILENT" $R1
  ${IfNot} ${Errors}
  ${AndIfNot} ${Silent}
    StrCpy $Passive 1
    SetAutoClose true
  ${EndIf}
  Call ReadFolderSwitch
  !insertmacro Log "Kandrel Setup ${VERSION}: $CMDLINE"

  ClearErrors
  ReadRegStr $PreviousFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $PreviousVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ClearErrors
  ReadRegDWORD $PreviousChoice HKLM "${CHOICE_KEY}" "${CHOICE_VALUE}"
  ReadRegStr $PreviousChoiceId HKLM "${CHOICE_KEY}" "${CHOICE_ID_VALUE}"
  ${If} ${Errors}
    StrCpy $PreviousChoice ""
    StrCpy $PreviousChoiceId ""
  ${EndIf}

  ; Versions are year.month.day.hourminute with fixed widths, so their
  ; order is that of their texts.
  ${If} $PreviousVersion != ""
    System::Call 'kernel32::CompareStringOrdinal(w "$PreviousVersion", i -1, w "${VERSION}", i -1, i 0) i.r0'
    ClearErrors
    ${GetOptions} $R0 "/ALLOWDOWNGRADE" $R1
    ${If} $0 == 3 ; CSTR_GREATER_THAN: the installed version is newer
    ${AndIf} ${Errors}
      StrCpy $R8 "$(NewerInstalled)"
      StrCpy $R7 0
      Push ${EXIT_NEWER_INSTALLED}
      Call Fail
    ${EndIf}
  ${EndIf}

  ; An upgrade keeps the installation's choice; one made by an older Setup,
  ; which kept no choice of its own, is read from this user's Run value.
  ${If} $PreviousChoice != ""
    StrCpy $StartWithWindows $PreviousChoice
  ${ElseIf} $PreviousFolder != ""
    ClearErrors
    ReadRegStr $R1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} ${Errors}
      StrCpy $StartWithWindows 0
    ${EndIf}
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/NOSTARTWITHWINDOWS" $R1
  ${IfNot} ${Errors}
    StrCpy $StartWithWindows 0
  ${EndIf}
FunctionEnd

; ---- Uninstaller -----------------------------------------------------------

Section "-un.Kandrel" SecUnMain
  !insertmacro un.Log "removing Kandrel from $INSTDIR"
  Call un.StopTray
  !insertmacro un.Log "$(Unregistering)"
  Push "DllUnregisterServer"
  Call un.CallServerExport
  Call un.RemoveInstalled
  ; The downloaded update is no user data: the updater's folder of
  ; downloads, and the file older versions downloaded.
  RMDir /r "$LOCALAPPDATA\Tesselin\Updates"
  Delete "$LOCALAPPDATA\Tesselin\Tesselin-Update.exe"
  RMDir "$LOCALAPPDATA\Tesselin"
SectionEnd

Section /o "un.$(RemoveUserDataText)" SecUnUserData
  !insertmacro un.Log "removing the learned words and settings of this user"
  RMDir /r "$LOCALAPPDATA\Tesselin"
  DeleteRegKey HKCU "${SETTINGS_KEY}"
SectionEnd

Function un.onUninstSuccess
  !insertmacro un.Log "removed"
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext current
  Call un.ReadCommonSwitches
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
