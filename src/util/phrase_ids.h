#pragma once

// Numbers of the texts the program fetches from the language file. Every language holds a text at each
// of these numbers (numbers in between hold a placeholder), so a number means the same text in every
// language. Where a text is shown with more around it, the comment says what follows.

namespace qrl::phrase {

// SMS vocabulary: defaults of the module's additional SMS phrases ([n] is slot n), at most 25 characters.
inline constexpr int SmsTokenWord1 = 1;    // [0]; its first occurrence in a custom-event text is sent as token 0x01
inline constexpr int SmsAlarm = 2;         // [1]; the word that opens an alarm SMS
inline constexpr int SmsArmed = 3;         // [2]; between the user's and the partition's name when a user arms
inline constexpr int SmsDisarmed = 4;      // [3]; between the user's and the partition's name when a user disarms
inline constexpr int SmsWord4 = 5;         // [4]
inline constexpr int SmsWord5 = 6;         // [5]
inline constexpr int SmsWord6 = 7;         // [6]
inline constexpr int SmsMedical = 8;       // [7]; qualifier of medical alarms
inline constexpr int SmsWord8 = 9;         // [8]
inline constexpr int SmsPanic = 10;        // [9]; qualifier of panic alarms
inline constexpr int SmsDuress = 11;       // [10]; qualifier of duress alarms
inline constexpr int SmsTamper = 12;       // [11]; qualifier of tamper alarms
inline constexpr int SmsWord12 = 13;       // [12]
inline constexpr int SmsWord13 = 14;       // [13]
inline constexpr int SmsWord14 = 15;       // [14]
inline constexpr int SmsWord15 = 143;      // [15]
inline constexpr int SmsWord16 = 144;      // [16]
inline constexpr int SmsWord17 = 145;      // [17]
inline constexpr int SmsWord18 = 146;      // [18]
inline constexpr int SmsWord19 = 158;      // [19]
inline constexpr int SmsTokenWord3 = 174;  // [20]; its first occurrence in a custom-event text is sent as token 0x03
inline constexpr int SmsWord26 = 175;      // [26]
inline constexpr int SmsWord27 = 176;      // [27]
inline constexpr int SmsTokenWord2 = 177;  // [28]; its first occurrence in a custom-event text is sent as token 0x02
inline constexpr int TemplateLoaded = 313; // [29]; also the message after a template was loaded
inline constexpr int TemplateLoadFailed = 314; // [30]; also the message after every failed template load
inline constexpr int SmsWord31 = 468;          // [31]
inline constexpr int CommandExecuted = 469;    // [32]; also the command result 0x10100 (success)
inline constexpr int SmsWord34 = 544;          // [34]
inline constexpr int SmsWord35 = 545;          // [35]
inline constexpr int SmsWord36 = 546;          // [36]
inline constexpr int SmsWord33 = 553;          // [33]

// Element words: default names are word + number (names hold 16 characters), the first letter is the index prefix.
inline constexpr int ZoneWord = 19;      // zone (kind 1, [21]); also the label before a list of zone numbers
inline constexpr int UserWord = 20;      // user (kind 3, [23])
inline constexpr int ModuleWord = 21;    // module (kind 2, [22])
inline constexpr int PartitionWord = 22; // partition (kind 4, [24]); also the label before a list of partitions
inline constexpr int PgmWord = 155;      // programmable output (kind 5, [25])

// Message boxes: titles and buttons.
inline constexpr int ErrorTitle = 26;        // title of error boxes
inline constexpr int InformationTitle = 27;  // title of information boxes
inline constexpr int ConfirmationTitle = 28; // title of question boxes
inline constexpr int WarningTitle = 29;      // title of warning boxes
inline constexpr int YesButton = 30;         // caption of the Yes button
inline constexpr int NoButton = 31;          // caption of the No button
inline constexpr int CancelButton = 32;      // caption of the Cancel button

// Session, templates and start-up messages.
inline constexpr int ConfirmFactoryReset = 24;     // question before the module is reset to factory defaults
inline constexpr int NoModule = 25;                // status bar text while no module is connected
inline constexpr int BadCidCode = 33;              // CID_Descriptions.txt holds an invalid event code; the program ends
inline constexpr int CidFileMissing = 34;          // CID_Descriptions.txt is missing or unreadable; the program ends
inline constexpr int OverwriteBeforeName = 35;     // overwrite question, text before the file name
inline constexpr int OverwriteAfterName = 36;      // overwrite question, text after the file name
inline constexpr int ReadTimedOut = 39;            // the bulk read of the settings timed out
inline constexpr int ConfirmModuleTypeChange = 80; // question when another module type is picked
inline constexpr int TemplateSaved = 104;          // after saving a template; a blank and the full file name follow
inline constexpr int TemplateNoHeader = 107;       // a template setting record comes before the header
inline constexpr int UsbPasswordTitle = 315;       // title of the USB password box at connect
inline constexpr int UsbPasswordPrompt = 316;      // prompt of the USB password box
inline constexpr int NoUpdates = 411;              // a check the user asked for found no update
inline constexpr int TemplateFileType = 416;       // file type name in the template save dialog (no '|')

// Users, notifications and output control help.
inline constexpr int OutputExamplesHeading1 = 44; // hint of the output control examples: first heading
inline constexpr int OutputExamples1Line1 = 45;   // hint of the output control examples: line under the first heading
inline constexpr int OutputExamples1Line2 = 46;   // hint of the output control examples: line under the first heading
inline constexpr int OutputExamples1Line3 = 47;   // hint of the output control examples: line under the first heading
inline constexpr int OutputExamplesHeading2 = 48; // hint of the output control examples: second heading
inline constexpr int OutputExamples2Line1 = 49;   // hint of the output control examples: line under the second heading
inline constexpr int OutputExamples2Line2 = 50;   // hint of the output control examples: line under the second heading
inline constexpr int OutputExamples2Line3 = 51;   // hint of the output control examples: line under the second heading
inline constexpr int OutputExamplesClosing = 52;  // hint of the output control examples: closing line
inline constexpr int RegisteredNumbers = 55;    // output control help: heading of the users' numbers (a colon follows)
inline constexpr int DuplicatePhoneNumber = 81; // the entered number belongs to another user
inline constexpr int PinTooShort = 92;          // write-all check: the access PIN is shorter than 4 digits
inline constexpr int CustomEventsGroup = 317;   // group row of the custom event SMS in the notification tree
inline constexpr int ExampleSms = 407;          // label before a sample SMS in the notification tree hints
inline constexpr int OnlyRegisteredNumbersAnswered =
    486; // output control help with "Answer only registered numbers" set ("." follows)
inline constexpr int AnyNumberAnswered = 487;    // output control help with that option cleared
inline constexpr int SmsListCommandsIntro = 488; // output control help: introduces the SMS commands for the list
inline constexpr int OcAddHelp = 489;            // help line of the OCADD command
inline constexpr int OcRemoveHelp = 490;         // help line of the OCREM command
inline constexpr int OcRemoveAllHelp = 491;      // help line of the OCREM:ALL command
inline constexpr int OcGetHelp = 492;            // help line of the OCGET command

// Inputs and outputs.
inline constexpr int InputWord = 23;     // caption of an input without a terminal name (a blank and the index follow)
inline constexpr int CustomCidCode = 86; // last entry of an input's event list: a custom Contact ID code
inline constexpr int OutputWord = 87;    // caption of an output without a terminal name (a blank and the number follow)
inline constexpr int InputModeNotUsed = 93;     // input mode 0
inline constexpr int InputModeSendCid = 94;     // input mode 1
inline constexpr int InputModeSendSms = 95;     // input mode 2
inline constexpr int InputModeAlarmSystem = 96; // fourth mode of input 6 on the Alarm System module type
inline constexpr int OutputManual = 97;         // output function 0; only these outputs follow the control list
inline constexpr int OutputArm = 98;            // output function 1 (and the first half of function 6)
inline constexpr int OutputDisarm = 99;         // output function 2 (and the second half of function 6)
inline constexpr int OutputClearAlarm = 100;    // output function 3
inline constexpr int OutputSiren = 101;         // output function 4
inline constexpr int OutputArmStatus = 102;     // output function 5
inline constexpr int RemoveOutputFromNumbers =
    109;                                   // an output leaves Manual while control numbers use it (the numbers follow)
inline constexpr int VoiceNotChosen = 151; // grey placeholder of an empty voice slot
inline constexpr int VoiceNone = 152;      // first entry of the voice phrase list: no voice phrase
inline constexpr int OutputHelpManual = 506;     // hint of the output help image, function Manual
inline constexpr int OutputHelpArm = 507;        // hint of the output help image, function Arm
inline constexpr int OutputHelpDisarm = 508;     // hint of the output help image, function Disarm
inline constexpr int OutputHelpClearAlarm = 509; // hint of the output help image, function Clear Alarm
inline constexpr int OutputHelpArmDisarm = 510;  // hint of the output help image, function Arm / Disarm

// GSM modem, reporting channels and radio technology.
inline constexpr int ChannelAddressMissing =
    82;                                        // write-all check: a reporting channel in use lacks its address or port
inline constexpr int ModemNotSetUp = 160;      // network list refresh: the modem is not set up (the page title follows)
inline constexpr int ModemNotRegistered = 161; // network list refresh: the modem is not registered in the network
inline constexpr int SearchingNetworks = 171;  // progress text during the operator search
inline constexpr int UnknownOperator = 172;    // name of a selected operator the list lacks (its id follows)
inline constexpr int ProtocolE2 = 412;         // receiver protocol 1
inline constexpr int ProtocolCsv = 413;        // receiver protocol 2
inline constexpr int ProtocolFibro = 414;      // receiver protocol 3
inline constexpr int ProtocolSia = 415;        // receiver protocol 4
inline constexpr int RadioPriority4G = 563;    // radio technology choice 00 on G models
inline constexpr int RadioPriority2G = 564;    // radio technology choice 01 on G models
inline constexpr int Radio4GOnly = 565;        // radio technology choice 10 on G models with firmware 141f or later

// Custom event groups of the notification tree (Contact ID code ranges).
inline constexpr int CidGroup100 = 318; // codes 100-109
inline constexpr int CidGroup110 = 319; // codes 110-119
inline constexpr int CidGroup120 = 320; // codes 120-129
inline constexpr int CidGroup130 = 321; // codes 130-139
inline constexpr int CidGroup140 = 322; // codes 140-149
inline constexpr int CidGroup150 = 323; // codes 150-199
inline constexpr int CidGroup200 = 324; // codes 200-299
inline constexpr int CidGroup300 = 325; // codes 300-319
inline constexpr int CidGroup320 = 326; // codes 320-329
inline constexpr int CidGroup330 = 327; // codes 330-349
inline constexpr int CidGroup350 = 328; // codes 350-369
inline constexpr int CidGroup370 = 329; // codes 370-379
inline constexpr int CidGroup380 = 330; // codes 380-399
inline constexpr int CidGroup400 = 331; // codes 400-410
inline constexpr int CidGroup411 = 332; // codes 411-420
inline constexpr int CidGroup421 = 333; // codes 421-500
inline constexpr int CidGroup501 = 334; // codes 501-519
inline constexpr int CidGroup520 = 335; // codes 520-530
inline constexpr int CidGroup531 = 336; // codes 531-550
inline constexpr int CidGroup551 = 337; // codes 551-569
inline constexpr int CidGroup570 = 338; // codes 570-600
inline constexpr int CidGroup601 = 339; // codes 601-620
inline constexpr int CidGroup621 = 340; // codes 621-629
inline constexpr int CidGroup630 = 341; // codes 630-640
inline constexpr int CidGroup641 = 342; // codes 641-650
inline constexpr int CidGroup651 = 343; // codes 651-899
inline constexpr int CidGroup900 = 344; // codes 900-998
inline constexpr int CidGroup999 = 345; // codes 999 and above

// Live log: receivers, channels and panel bus.
inline constexpr int AccountLabel = 346;      // label before the account number (a colon follows)
inline constexpr int FibroPacketKind0 = 347;  // outgoing Fibro packet of kind 0
inline constexpr int FibroPacketKind2 = 348;  // outgoing Fibro packet of kind 2
inline constexpr int SequenceLabel = 349;     // label before the sequence (message) number (a colon follows)
inline constexpr int PanelEvent = 352;        // keypad-bus and serial panel event rows
inline constexpr int ReceiverAck = 353;       // answer received from the monitoring receiver
inline constexpr int ConnectingTo = 354;      // connecting (an address follows)
inline constexpr int ConnectionTimeout = 355; // channel, cloud or remote server time-out
inline constexpr int IncomingCallLabel = 391; // label of an incoming call (the caller follows)
inline constexpr int OutgoingCallLabel = 392; // label of an outgoing call (the number follows)
inline constexpr int InputViolated = 393;     // input event: violated (the input number follows)
inline constexpr int InputRestored = 394;     // input event: restored (the input number follows)
inline constexpr int NoReactionTime = 395;    // appended to input events during the no-reaction time
inline constexpr int OutputSwitchedOn = 396;  // output event: on (the output number follows)
inline constexpr int OutputSwitchedOff = 397; // output event: off (the output number follows)
inline constexpr int OutputInverted = 398;    // appended to events of an inverted output
inline constexpr int PingSent = 408;          // ping sent to the cloud server
inline constexpr int PingAnswered = 409;      // ping answer received from the cloud server
inline constexpr int CloudAnswerN = 410;      // cloud answer frame of kind N
inline constexpr int EncryptedMessage = 418;  // label of an encrypted receiver message
inline constexpr int ReceiverNak = 419;       // the receiver rejected the message (NAK follows)
inline constexpr int ReceiverDuh = 420;       // the receiver did not understand the message (DUH follows)
inline constexpr int ApnLabel = 479;          // label: APN
inline constexpr int ApnUserLabel = 480;      // label: APN user name
inline constexpr int ApnPasswordLabel = 481;  // label: APN password
inline constexpr int ConnectionFailed = 484;  // a channel failed to connect
inline constexpr int ConnectionError = 505;   // connection error on a channel
inline constexpr int ChannelSending = 531;    // channel status when sending
inline constexpr int NetworkReport = 556;     // network report with access technology
inline constexpr int NetworkReport2 = 557;    // second kind of network report with access technology

// Live log: technical information from the module.
inline constexpr int ModemRestart = 356;       // tech info 1
inline constexpr int ModemSetup = 357;         // tech info 33
inline constexpr int SocketCreated = 358;      // tech info 34 (a character follows)
inline constexpr int SocketClosed = 359;       // tech info 35 (a character follows)
inline constexpr int WrongSimPin = 360;        // tech info 2
inline constexpr int SimPinRequired = 361;     // tech info 3
inline constexpr int SimPin2Required = 362;    // tech info 4
inline constexpr int SimPukRequired = 363;     // tech info 5
inline constexpr int SimPuk2Required = 364;    // tech info 6
inline constexpr int SimPinDisabled = 365;     // tech info 7
inline constexpr int SmsSendError = 366;       // tech info 8
inline constexpr int CallLineBusy = 367;       // tech info 9: outgoing call, line busy
inline constexpr int CallIncoming = 368;       // tech info 10
inline constexpr int CallPickedUp = 369;       // tech info 11: outgoing call picked up
inline constexpr int CallHungUp = 370;         // tech info 12
inline constexpr int CallEnded = 371;          // tech info 13
inline constexpr int UnknownSms = 372;         // tech info 14
inline constexpr int PinMissing = 373;         // tech info 15 and 40: SMS or call without a valid PIN
inline constexpr int WrongPin = 374;           // tech info 31 and 39
inline constexpr int StrangerSmsRefused = 375; // tech info 32
inline constexpr int PinAccepted = 417;        // tech info 36 and 38
inline constexpr int DtmfReceived = 421;       // tech info 37
inline constexpr int BadSmsCommand = 467;      // tech info 47
inline constexpr int CallAnswered = 470;       // tech info 48: the module answered a call
inline constexpr int BalanceRequest = 471;     // tech info 49
inline constexpr int StrangerCallHungUp = 472; // tech info 50
inline constexpr int WatchdogRestart = 475;    // tech info 51
inline constexpr int FactoryReset = 476;       // tech info 52
inline constexpr int ServiceModeOn = 482;      // tech info 54, 55, 56, 63, 76
inline constexpr int ServiceModeOff = 483;     // tech info 57, 58, 59, 64, 77
inline constexpr int TechInfo65 = 511;         // tech info 65 (detailed log only)
inline constexpr int TechInfo66 = 513;         // tech info 66 (error)
inline constexpr int TechInfo67 = 514;         // tech info 67 (error)
inline constexpr int TechInfo71 = 533;         // tech info 71 (a character follows)
inline constexpr int TechInfo72 = 534;         // tech info 72 (error)
inline constexpr int TechInfo73 = 535;         // tech info 73
inline constexpr int ModuleErrorLabel = 536;   // error record 0x5908 (a reason follows)
inline constexpr int ModuleErrorReason1 = 537; // reason 1 of record 0x5908
inline constexpr int ModuleErrorReason2 = 538; // reason 2 of record 0x5908
inline constexpr int ModuleErrorReason3 = 539; // reason 3 of record 0x5908
inline constexpr int ModuleErrorReason4 = 540; // reason 4 of record 0x5908
inline constexpr int ModuleErrorReason5 = 541; // reason 5 of record 0x5908
inline constexpr int ModuleErrorReason6 = 542; // reason 6 of record 0x5908
inline constexpr int ModuleErrorReason7 = 543; // reason 7 of record 0x5908
inline constexpr int TechInfo70 = 550;         // tech info 70 (error)
inline constexpr int TechInfo75 = 551;         // tech info 75 (error); also the command result 0x1010B
inline constexpr int TechInfo78 = 554;         // tech info 78
inline constexpr int TechInfo79 = 555;         // tech info 79 (error)
inline constexpr int TechInfo80 = 559;         // tech info 80 (detailed log only)

// Live log: SMS and call commands.
inline constexpr int ArmCommand = 376;          // arm command; a disarm row shows it followed by DisarmCommand
inline constexpr int DisarmCommand = 377;       // disarm command
inline constexpr int BypassCommand = 378;       // bypass command; an unbypass row shows it followed by UnbypassCommand
inline constexpr int UnbypassCommand = 379;     // unbypass command
inline constexpr int SmsCmdOutputControl = 380; // SMS or call command: output control
inline constexpr int SmsCmdGetStatus = 381;     // SMS command: get status
inline constexpr int SmsCmdGetNames = 382;      // SMS command: get names
inline constexpr int SmsCmdForwardSms = 383;    // SMS command: forward SMS
inline constexpr int SmsCmdNotificationSettings = 384; // SMS command: notification settings
inline constexpr int SmsCmdPeriodicTestDays = 385;     // SMS command: periodic test days
inline constexpr int SmsCmdNewNumber = 386;            // SMS command: new number
inline constexpr int SmsCmdRemoveNumber = 387;         // SMS command: remove number
inline constexpr int SmsCmdAccessControl = 388;        // SMS command: access control
inline constexpr int SmsCmdPhoneNumbers = 389;         // SMS command: phone numbers
inline constexpr int SmsCmdClearAlarm = 390;           // SMS or call command: clear alarm

// Live log and panel link: serial link to the control panel.
inline constexpr int PanelConnecting = 166;         // panel link status: connecting
inline constexpr int PanelStartCommunication = 399; // serial info 1, 2
inline constexpr int PanelInitialising = 400;       // serial info 3, 4
inline constexpr int PanelDisconnecting = 401;      // serial info 5
inline constexpr int PanelStatusRequest = 402;      // serial info 6, 7
inline constexpr int PanelConnected = 403;          // panel link status: connected; serial info 9
inline constexpr int PanelWrongPassword = 404;      // panel link status: wrong PC password; serial info 8, 10
inline constexpr int PanelAction = 405;             // label of a panel action (details follow)
inline constexpr int ModemLabel = 406;              // label before the modem identity
inline constexpr int PanelNoAnswer = 473;           // panel link status: the panel does not answer
inline constexpr int PanelNoAnswerHint = 474;       // second line under PanelNoAnswer: what to check
inline constexpr int PanelRejectedPcPassword = 477; // the panel rejected the PC password
inline constexpr int PanelFirmwareWarning =
    560; // warning about panel firmware 1.05 / 1.10 (the panel identity precedes it)
inline constexpr int PanelFirmwareAdvice = 561; // second line of that warning

// Live log: cloud command names (identifiers, not translated).
inline constexpr int CloudCmd0 = 422;       // cloud command 0
inline constexpr int CloudCmd2 = 423;       // cloud command 2
inline constexpr int CloudCmd3 = 424;       // cloud command 3
inline constexpr int CloudCmd16 = 425;      // cloud command 16
inline constexpr int CloudCmd17 = 426;      // cloud command 17
inline constexpr int CloudCmd18 = 427;      // cloud command 18
inline constexpr int CloudCmd20 = 428;      // cloud command 20
inline constexpr int CloudCmd25 = 429;      // cloud command 25
inline constexpr int CloudCmd32 = 430;      // cloud command 32
inline constexpr int CloudCmd33 = 431;      // cloud command 33
inline constexpr int CloudCmd34 = 432;      // cloud command 34
inline constexpr int CloudCmd35 = 433;      // cloud command 35
inline constexpr int CloudCmd36 = 434;      // cloud command 36
inline constexpr int CloudCmd39 = 435;      // cloud command 39
inline constexpr int CloudCmd49 = 436;      // cloud command 49
inline constexpr int CloudCmd57 = 437;      // cloud command 57
inline constexpr int CloudCmd42 = 438;      // cloud command 42
inline constexpr int CloudCmd44 = 439;      // cloud command 44
inline constexpr int CloudCmd38And45 = 440; // cloud commands 38 and 45 share this name
inline constexpr int CloudCmd53 = 441;      // cloud command 53
inline constexpr int CloudCmd62 = 442;      // cloud command 62
inline constexpr int CloudCmd68 = 443;      // cloud command 68
inline constexpr int CloudCmd73 = 444;      // cloud command 73
inline constexpr int CloudCmd81 = 445;      // cloud command 81
inline constexpr int CloudCmd84 = 446;      // cloud command 84
inline constexpr int CloudCmd86 = 447;      // cloud command 86
inline constexpr int CloudCmd87 = 448;      // cloud command 87
inline constexpr int CloudCmd90 = 449;      // cloud command 90
inline constexpr int CloudCmd91 = 450;      // cloud command 91
inline constexpr int CloudCmd97 = 451;      // cloud command 97
inline constexpr int CloudCmd256 = 452;     // cloud command 256
inline constexpr int CloudCmd257 = 453;     // cloud command 257; command 288 shows it with "2" appended
inline constexpr int CloudCmd258 = 454;     // cloud command 258
inline constexpr int CloudCmd259 = 455;     // cloud command 259
inline constexpr int CloudCmd260 = 456;     // cloud command 260
inline constexpr int CloudCmd261 = 457;     // cloud command 261
inline constexpr int CloudCmd262 = 458;     // cloud command 262
inline constexpr int CloudCmd263 = 459;     // cloud command 263
inline constexpr int CloudCmd264 = 460;     // cloud command 264
inline constexpr int CloudCmd265 = 461;     // cloud command 265
inline constexpr int CloudCmd266 = 462;     // cloud command 266; command 271 shows it with "2" appended
inline constexpr int CloudCmd267 = 463;     // cloud command 267; command 272 shows it with "2" appended
inline constexpr int CloudCmd268 = 464;     // cloud command 268
inline constexpr int CloudCmd269 = 465;     // cloud command 269
inline constexpr int CloudCmd270 = 466;     // cloud command 270
inline constexpr int CloudCmd102 = 503;     // cloud command 102
inline constexpr int CloudCmd69 = 547;      // cloud command 69
inline constexpr int CloudCmd83 = 548;      // cloud command 83
inline constexpr int CloudCmd111 = 549;     // cloud command 111
inline constexpr int CloudCmd103 = 552;     // cloud command 103

// Live log: firmware upgrade.
inline constexpr int UpgradeInfo1 = 493;      // upgrade record 0x52, sub-code 1
inline constexpr int UpgradeInfo2 = 494;      // upgrade record 0x52, sub-code 2
inline constexpr int UpgradeStep0 = 495;      // upgrade step 0 (detailed log only)
inline constexpr int UpgradeStep1 = 496;      // upgrade step 1 (detailed log only)
inline constexpr int UpgradeStep2 = 497;      // upgrade step 2 (detailed log only)
inline constexpr int UpgradeStep3 = 498;      // upgrade step 3 (detailed log only)
inline constexpr int UpgradeStep4 = 499;      // upgrade step 4 (detailed log only)
inline constexpr int UpgradeStep5 = 500;      // upgrade step 5 (detailed log only)
inline constexpr int UpgradeInfo4 = 501;      // upgrade record 0x52, sub-code 4
inline constexpr int UpgradeError = 515;      // upgrade error label, shown in capitals (a reason follows)
inline constexpr int UpgradeInfo5 = 516;      // upgrade record 0x52, sub-code 5 (shown in capitals)
inline constexpr int UpgradeReason6600 = 518; // upgrade error reason 0x6600
inline constexpr int UpgradeReason6601 = 519; // upgrade error reason 0x6601
inline constexpr int UpgradeReason6602 = 520; // upgrade error reason 0x6602
inline constexpr int UpgradeReason6603 = 521; // upgrade error reason 0x6603
inline constexpr int UpgradeReason6604 = 522; // upgrade error reason 0x6604
inline constexpr int UpgradeReason6605 = 523; // upgrade error reason 0x6605
inline constexpr int UpgradeReason6606 = 524; // upgrade error reason 0x6606
inline constexpr int UpgradeReason6610 = 525; // upgrade error reason 0x6610
inline constexpr int UpgradeReason6611 = 526; // upgrade error reason 0x6611
inline constexpr int UpgradeReason6612 = 527; // upgrade error reason 0x6612
inline constexpr int UpgradeReason6666 = 528; // upgrade error reason 0x6666
inline constexpr int UpgradeVersion = 529;    // label before the version of an upgrade image, shown in capitals

// Every number above, ascending: the language file must hold a text at each of them in every language.
inline constexpr int kUsedPhrases[] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  19,  20,  21,  22,  23,  24,  25,  26,
    27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  39,  44,  45,  46,  47,  48,  49,  50,  51,  52,  55,  80,  81,
    82,  86,  87,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 104, 107, 109, 143, 144, 145, 146, 151, 152,
    155, 158, 160, 161, 166, 171, 172, 174, 175, 176, 177, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324,
    325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 347,
    348, 349, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372,
    373, 374, 375, 376, 377, 378, 379, 380, 381, 382, 383, 384, 385, 386, 387, 388, 389, 390, 391, 392, 393, 394, 395,
    396, 397, 398, 399, 400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418,
    419, 420, 421, 422, 423, 424, 425, 426, 427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439, 440, 441,
    442, 443, 444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 456, 457, 458, 459, 460, 461, 462, 463, 464,
    465, 466, 467, 468, 469, 470, 471, 472, 473, 474, 475, 476, 477, 479, 480, 481, 482, 483, 484, 486, 487, 488, 489,
    490, 491, 492, 493, 494, 495, 496, 497, 498, 499, 500, 501, 503, 505, 506, 507, 508, 509, 510, 511, 513, 514, 515,
    516, 518, 519, 520, 521, 522, 523, 524, 525, 526, 527, 528, 529, 531, 533, 534, 535, 536, 537, 538, 539, 540, 541,
    542, 543, 544, 545, 546, 547, 548, 549, 550, 551, 552, 553, 554, 555, 556, 557, 559, 560, 561, 563, 564, 565,
};

} // namespace qrl::phrase
