; The Windows setup program: installs telvix-updater.exe, telvix-cli.exe, the icons and the odbc\
; folder, a Start menu shortcut and an uninstaller listed among the system's programs.
; Per machine with administrator rights, or per user without them (/CurrentUser, or the choice
; on the install-mode page).
;   makensis -DVERSION=4.0.0 -DOUTFILE=...\telvix-updater-setup.exe -DCLI_EXE=... [-DUPDATER_EXE=...]
;            -DICONS_DIR=... -DODBC_NOTE=... installer.nsi
; A 32-bit setup for the 32-bit programs (they see the 32-bit ODBC drivers that the MySQL
; connector's setup registers); it writes the 32-bit registry view, as the programs read it.
Target x86-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Telvix Updater"
!define PRODUCT_KEY "TelvixUpdater"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_KEY}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "Software\${PRODUCT_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "Software\${PRODUCT_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallDir"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include x64.nsh

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
Icon "${ICONS_DIR}\application.ico"
UninstallIcon "${ICONS_DIR}\application.ico"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var ChosenDir
Var OlderDir

; A program file that is running cannot be opened for writing: asks the user to close the
; programs until none is running, or ends the setup.
!macro WaitForProgramsClosed UN
Function ${UN}WaitForProgramsClosed
  ${ForEach} $1 0 1 + 1
    ${If} $1 == 0
      StrCpy $2 "$INSTDIR\telvix-updater.exe"
    ${Else}
      StrCpy $2 "$INSTDIR\telvix-cli.exe"
    ${EndIf}
    ${DoWhile} ${FileExists} $2
      ClearErrors
      FileOpen $0 $2 a
      ${IfNot} ${Errors}
        FileClose $0
        ${Break}
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "${PRODUCT} is running. Close it (and any telvix-cli window), then press Retry." /SD IDCANCEL IDRETRY retry
      Abort
      retry:
    ${Loop}
  ${Next}
FunctionEnd
!macroend
!insertmacro WaitForProgramsClosed ""
!insertmacro WaitForProgramsClosed "un."

; An older install that the 64-bit registry view records (an earlier setup of the 64-bit
; programs, possibly in another folder) is upgraded where it is, and its registry entries go
; with it: the programs list then shows one entry.
Function FindOlderInstall
  StrCpy $OlderDir ""
  ${If} ${RunningX64}
    SetRegView 64
    ReadRegStr $OlderDir HKLM "Software\${PRODUCT_KEY}" "InstallDir"
    SetRegView 32
  ${EndIf}
FunctionEnd

Function ForgetOlderInstall
  ${If} $OlderDir != ""
    SetRegView 64
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\${PRODUCT_KEY}"
    SetRegView 32
  ${EndIf}
FunctionEnd

; The install mode sets its own default folder; a folder named with /D= keeps precedence, then
; an older install's folder.
Function .onInit
  StrCpy $ChosenDir $INSTDIR
  !insertmacro MULTIUSER_INIT
  Call FindOlderInstall
  ${If} $ChosenDir != ""
    StrCpy $INSTDIR $ChosenDir
  ${ElseIf} $OlderDir != ""
  ${AndIf} $MultiUser.InstallMode == "AllUsers"
    StrCpy $INSTDIR $OlderDir
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Telvix Updater" SecProgram
  SectionIn RO
  Call WaitForProgramsClosed
  SetOutPath "$INSTDIR"
!ifdef UPDATER_EXE
  File "/oname=telvix-updater.exe" "${UPDATER_EXE}"
!endif
  File "/oname=telvix-cli.exe" "${CLI_EXE}"
  ; The SQLite ODBC driver the install journal and the demo catalogue are opened through: a clean
  ; PC has none registered, and the programs use this one, beside them, directly.
  File "/oname=sqlite3odbc.dll" "${SQLITE_ODBC_DLL}"
  SetOutPath "$INSTDIR\icons"
  File "${ICONS_DIR}\*.ico"
  SetOutPath "$INSTDIR\odbc"
  File "/oname=README.txt" "${ODBC_NOTE}"
  File "/oname=sqlite3odbc-license.txt" "${SQLITE_ODBC_LICENSE}"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr SHCTX "Software\${PRODUCT_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr SHCTX "Software\${PRODUCT_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Telvix"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\icons\application.ico"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  Call ForgetOlderInstall

  ; A shortcut starts in the output folder current when it is made: the programs look for odbc\
  ; below their working folder, so that is the install folder.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
!ifdef UPDATER_EXE
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\telvix-updater.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT} (demo).lnk" "$INSTDIR\telvix-updater.exe" "--demo"
!endif
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"
SectionEnd

; Removes exactly what the setup put there; the user's settings and install journal in the
; application data folder stay, as they hold records the catalogue may not have taken yet.
Section "Uninstall"
  Call un.WaitForProgramsClosed
  Delete "$INSTDIR\telvix-updater.exe"
  Delete "$INSTDIR\telvix-cli.exe"
  Delete "$INSTDIR\sqlite3odbc.dll"
  Delete "$INSTDIR\icons\*.ico"
  RMDir "$INSTDIR\icons"
  Delete "$INSTDIR\odbc\README.txt"
  Delete "$INSTDIR\odbc\sqlite3odbc-license.txt"
  RMDir "$INSTDIR\odbc"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT} (demo).lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "Software\${PRODUCT_KEY}"
SectionEnd
