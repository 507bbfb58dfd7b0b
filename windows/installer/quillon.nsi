; The installer of Quillon and Ferrule for Windows, built with makensis:
;
;   makensis -DVERSION=1.0.0.1 -DPROGRAMS_DIR=<folder of Quillon.exe and Ferrule.exe>
;            -DLANGUAGE_FILE=<lan.inf> -DOUTFILE=<quillon-setup-VERSION.exe> quillon.nsi
;
; Installs Quillon.exe, Ferrule.exe and lan.inf in Program Files\Kavo\Kavo Halden (or the folder
; chosen; /S installs silently, /D=FOLDER chooses it), writes the folder with its trailing
; separator as InstallPath of HKLM\Software\Kavo\Kavo Halden (a 32-bit installer: on 64-bit
; Windows that is the 32-bit view the programs read), runs Ferrule once, and registers an
; uninstaller that removes exactly what was added: the files, the value, and the keys and
; folders that the installation created.

Unicode true

!ifndef VERSION | PROGRAMS_DIR | LANGUAGE_FILE | OUTFILE
  !error "define VERSION, PROGRAMS_DIR, LANGUAGE_FILE and OUTFILE (see the top of quillon.nsi)"
!endif

!define PRODUCT_KEY "Software\Kavo\Kavo Halden"
!define VENDOR_KEY "Software\Kavo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kavo Halden Quillon"

Name "Kavo Halden Quillon ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Kavo\Kavo Halden"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Kavo Halden Quillon"
VIAddVersionKey /LANG=1033 "FileDescription" "Quillon setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "Kavo"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Kavo"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quillon"
  ; What exists before the installation stays after the uninstallation: remember what this one
  ; creates.
  StrCpy $0 0
  IfFileExists "$INSTDIR\..\*.*" +2
    StrCpy $0 1
  StrCpy $1 0
  ClearErrors
  EnumRegKey $2 HKLM "${VENDOR_KEY}" 0
  IfErrors 0 +2
    StrCpy $1 1

  SetOutPath "$INSTDIR"
  File "${PROGRAMS_DIR}\Quillon.exe"
  File "${PROGRAMS_DIR}\Ferrule.exe"
  File "/oname=lan.inf" "${LANGUAGE_FILE}"
  WriteRegStr HKLM "${PRODUCT_KEY}" "InstallPath" "$INSTDIR\"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kavo Halden Quillon"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Kavo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR\"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CreatedParentFolder" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CreatedVendorKey" $1

  ; Ferrule sets the firmware value once, at installation; the installation goes on whatever
  ; it answers (it shows nothing and reports nothing).
  DetailPrint "Running Ferrule"
  ExecWait '"$INSTDIR\Ferrule.exe"' $3
  DetailPrint "Ferrule ended with $3"
SectionEnd

Section "Uninstall"
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "CreatedParentFolder"
  ReadRegDWORD $1 HKLM "${UNINSTALL_KEY}" "CreatedVendorKey"

  DeleteRegValue HKLM "${PRODUCT_KEY}" "InstallPath"
  DeleteRegKey /ifempty HKLM "${PRODUCT_KEY}"
  StrCmp $1 1 0 +2
    DeleteRegKey /ifempty HKLM "${VENDOR_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  Delete "$INSTDIR\Quillon.exe"
  Delete "$INSTDIR\Ferrule.exe"
  Delete "$INSTDIR\lan.inf"
  Delete "$INSTDIR\uninstall.exe"
  ; The folders go last: once they are gone, the uninstallation is complete.
  RMDir "$INSTDIR"
  StrCmp $0 1 0 +2
    RMDir "$INSTDIR\.."
SectionEnd
