// Generated once from the program's message list; edit the texts here.
#include "app/messagetable.h"

#include "app/params/sysparams.h"

QString g_messageTable[kMessageTableSize];

QString messageText(int id)
{
    return messageText(id, g_languageIndex);
}

QString messageText(int id, int language)
{
    const int index = 4 * id + language;
    if (id < 0 || language < 0 || language > 3 || index >= kMessageTableSize)
        return QString();
    return g_messageTable[index];
}

void fillMessageTable()
{
    QString *t = g_messageTable;
    // 0 MSG_CAMERA_PARAM_FILE_ERROR
    t[0] = QStringLiteral("相机参数文件错误！");
    t[1] = QStringLiteral("Camera parameter file error!");
    t[2] = QStringLiteral("相機參數檔案錯誤！");
    t[3] = QStringLiteral("カメラパラメータファイル\nエラー！");
    // 1 MSG_AREA_PARAM_FILE_ERROR
    t[4] = QStringLiteral("区域参数文件错误，请还原参数组\r\n或联系供应商！");
    t[5] = QStringLiteral("Regional parameter file error, \r\n please restore the Parameter Group \r\n or contact the supplier!");
    t[6] = QStringLiteral("區域參數檔案錯誤，請還原參數組\r\n或聯繫供應商！");
    t[7] = QStringLiteral("領域パラメータファイルエラー。\r\nパラメータグループを復元するか、\r\nサプライヤーに連絡してください！");
    // 2 MSG_FUNCTION_LABEL
    t[8] = QStringLiteral("功能");
    t[9] = QStringLiteral("Func");
    t[10] = QStringLiteral("功能");
    t[11] = QStringLiteral("機能");
    // 3 MSG_PARAM_SWITCH
    t[12] = QStringLiteral("参数切换");
    t[13] = QStringLiteral("Param Switch");
    t[14] = QStringLiteral("參數切換");
    t[15] = QStringLiteral("パラメータ切替");
    // 4 MSG_ROI_SWITCH
    t[16] = QStringLiteral("ROI切换");
    t[17] = QStringLiteral("ROI Switch");
    t[18] = QStringLiteral("ROI切換");
    t[19] = QStringLiteral("ROI切替");
    // 5 MSG_MOVE_UP
    t[20] = QStringLiteral("上移");
    t[21] = QStringLiteral("Move U");
    t[22] = QStringLiteral("上移");
    t[23] = QStringLiteral("上へ移動");
    // 6 MSG_MOVE_DOWN
    t[24] = QStringLiteral("下移");
    t[25] = QStringLiteral("Move D");
    t[26] = QStringLiteral("下移");
    t[27] = QStringLiteral("下へ移動");
    // 7 MSG_MOVE_LEFT
    t[28] = QStringLiteral("左移");
    t[29] = QStringLiteral("Move L");
    t[30] = QStringLiteral("左移");
    t[31] = QStringLiteral("左へ移動");
    // 8 MSG_MOVE_RIGHT
    t[32] = QStringLiteral("右移");
    t[33] = QStringLiteral("Move R");
    t[34] = QStringLiteral("右移");
    t[35] = QStringLiteral("右へ移動");
    // 9 MSG_COPY_CURRENT_AREA
    t[36] = QStringLiteral("复制当前区域");
    t[37] = QStringLiteral("Copy Current");
    t[38] = QStringLiteral("複製當前區域");
    t[39] = QStringLiteral("現在の領域をコピー");
    // 10 MSG_MIN_GRAY
    t[40] = QStringLiteral("最小灰度");
    t[41] = QStringLiteral("Min Gray");
    t[42] = QStringLiteral("最小灰度");
    t[43] = QStringLiteral("最小グレー");
    // 11 MSG_MAX_GRAY
    t[44] = QStringLiteral("最大灰度");
    t[45] = QStringLiteral("Max Gray");
    t[46] = QStringLiteral("最大灰度");
    t[47] = QStringLiteral("最大グレー");
    // 12 MSG_HIDE_SETTINGS
    t[48] = QStringLiteral("隐藏设置");
    t[49] = QStringLiteral("Hide Set");
    t[50] = QStringLiteral("隱藏設置");
    t[51] = QStringLiteral("設定を隠す");
    // 13 MSG_MIN_AREA
    t[52] = QStringLiteral("最小面积");
    t[53] = QStringLiteral("Min Area");
    t[54] = QStringLiteral("最小面積");
    t[55] = QStringLiteral("最小面積");
    // 14 MSG_MAX_AREA
    t[56] = QStringLiteral("最大面积");
    t[57] = QStringLiteral("Max Area");
    t[58] = QStringLiteral("最大面積");
    t[59] = QStringLiteral("最大面積");
    // 15 MSG_SPOT_DETECTION
    t[60] = QStringLiteral("斑点检测");
    t[61] = QStringLiteral("Spot Det");
    t[62] = QStringLiteral("斑點檢測");
    t[63] = QStringLiteral("斑点検出");
    // 16 MSG_RESERVED
    t[64] = QStringLiteral("保留");
    t[65] = QStringLiteral("Reserved");
    t[66] = QStringLiteral("保留");
    t[67] = QStringLiteral("予備");
    // 17 MSG_IGNORE_AREA
    t[68] = QStringLiteral("忽略区域");
    t[69] = QStringLiteral("Ignore Area");
    t[70] = QStringLiteral("忽略區域");
    t[71] = QStringLiteral("無視領域");
    // 18 MSG_SEARCH_SPEED
    t[72] = QStringLiteral("搜索速度");
    t[73] = QStringLiteral("Speed");
    t[74] = QStringLiteral("搜索速度");
    t[75] = QStringLiteral("検索速度");
    // 19 MSG_POSITIONING_ACCURACY
    t[76] = QStringLiteral("定位精度");
    t[77] = QStringLiteral("Accuracy");
    t[78] = QStringLiteral("定位精度");
    t[79] = QStringLiteral("位置決め精度");
    // 20 MSG_LEAST_MATCH
    t[80] = QStringLiteral("最少匹配");
    t[81] = QStringLiteral("Least Match");
    t[82] = QStringLiteral("最少匹配");
    t[83] = QStringLiteral("最小一致");
    // 21 MSG_TARGET_POSITIONING
    t[84] = QStringLiteral("目标定位");
    t[85] = QStringLiteral("Position");
    t[86] = QStringLiteral("目標定位");
    t[87] = QStringLiteral("ターゲットポジショニング");
    // 22 MSG_FILTER_SIZE
    t[88] = QStringLiteral("过滤尺寸");
    t[89] = QStringLiteral("filter Size");
    t[90] = QStringLiteral("過濾尺寸");
    t[91] = QStringLiteral("フィルターサイズ");
    // 23 MSG_SENSITIVITY
    t[92] = QStringLiteral("灵敏度");
    t[93] = QStringLiteral("Sensitivity");
    t[94] = QStringLiteral("靈敏度");
    t[95] = QStringLiteral("感度");
    // 24 MSG_ALARM_AREA
    t[96] = QStringLiteral("报警面积");
    t[97] = QStringLiteral("Area");
    t[98] = QStringLiteral("報警面積");
    t[99] = QStringLiteral("アラーム面積");
    // 25 MSG_DEFECT_DETECTION
    t[100] = QStringLiteral("缺陷检测");
    t[101] = QStringLiteral("Defect");
    t[102] = QStringLiteral("缺陷檢測");
    t[103] = QStringLiteral("欠陥検出");
    // 26 MSG_OUTER_RADIUS
    t[104] = QStringLiteral("外半径");
    t[105] = QStringLiteral("Outer R");
    t[106] = QStringLiteral("外半徑");
    t[107] = QStringLiteral("外半径");
    // 27 MSG_CIRCLE_CENTER
    t[108] = QStringLiteral("圆心");
    t[109] = QStringLiteral("Center");
    t[110] = QStringLiteral("圓心");
    t[111] = QStringLiteral("中心");
    // 28 MSG_INNER_RADIUS
    t[112] = QStringLiteral("内半径");
    t[113] = QStringLiteral("Inner R");
    t[114] = QStringLiteral("內半徑");
    t[115] = QStringLiteral("内半径");
    // 29 MSG_BOTTOM_RIGHT_POINT
    t[116] = QStringLiteral("右下点");
    t[117] = QStringLiteral("R-B Point");
    t[118] = QStringLiteral("右下點");
    t[119] = QStringLiteral("右下");
    // 30 MSG_TOP_LEFT_POINT
    t[120] = QStringLiteral("左上点");
    t[121] = QStringLiteral("T-L Point");
    t[122] = QStringLiteral("左上點");
    t[123] = QStringLiteral("左上");
    // 31 MSG_POINT_N
    t[124] = QStringLiteral("第 %1 点");
    t[125] = QStringLiteral("Point %1 ");
    t[126] = QStringLiteral("第 %1 點");
    t[127] = QStringLiteral("%1点目");
    // 32 MSG_MOVE_ALL
    t[128] = QStringLiteral("整体移动");
    t[129] = QStringLiteral("All Move");
    t[130] = QStringLiteral("整體移動");
    t[131] = QStringLiteral("全体移動");
    // 33 MSG_END_POLYGON
    t[132] = QStringLiteral("结束多边形");
    t[133] = QStringLiteral("End Polygon");
    t[134] = QStringLiteral("結束多邊形");
    t[135] = QStringLiteral("多角形終了");
    // 34 MSG_SINGLE_MOVE_DISPLAY
    t[136] = QStringLiteral("单个移动显示");
    t[137] = QStringLiteral("Sing-Disp");
    t[138] = QStringLiteral("單個移動顯示");
    t[139] = QStringLiteral("単独移動表示");
    // 35 MSG_NOTE_POLYGON_MAX_20_VERTICES
    t[140] = QStringLiteral("注意：多边形区域\r\n最多20个顶点！");
    t[141] = QStringLiteral("Note: The polygon area with \r\n up to 20 vertices!");
    t[142] = QStringLiteral("注意：多邊形區域\r\n最多20個頂點！");
    t[143] = QStringLiteral("注意：多角形領域の頂点は\r\n最大20個です！");
    // 36 MSG_AREA_COUNT_LIMIT_REACHED
    t[144] = QStringLiteral("区域总数已达上限，\r\n请删除部分区域后再添加！");
    t[145] = QStringLiteral("The total number of area is limited, \r\n you could delete some and then add!");
    t[146] = QStringLiteral("區域總數已達上限，\r\n請刪除部分區域後再添加！");
    t[147] = QStringLiteral("領域の総数が上限に達しました。\r\n一部を削除してから追加してください！");
    // 37 MSG_USE_DRAG_TO_DRAW_AREA
    t[148] = QStringLiteral("请用拖动的方式\r\n绘制区域！");
    t[149] = QStringLiteral("Please use the way of \r\n drag-and-drop to drawing area!");
    t[150] = QStringLiteral("請用拖動的方式\r\n繪製區域！");
    t[151] = QStringLiteral("ドラッグ操作で\r\n領域を描いてください！");
    // 38 MSG_CONFIRM_COPY_SELECTED_AREA
    t[152] = QStringLiteral("确定复制所选区域？");
    t[153] = QStringLiteral("Be sure to copy the selected area?");
    t[154] = QStringLiteral("確定複製所選區域？");
    t[155] = QStringLiteral("選択した領域をコピーしますか？");
    // 39 MSG_WARN_CAMERA_LOST
    t[156] = QStringLiteral("警告：相机丢失，请检查连线！");
    t[157] = QStringLiteral("Warning: The camera is unavailable, \r\n please check the connection!");
    t[158] = QStringLiteral("警告：相機丟失，請檢查連線！");
    t[159] = QStringLiteral("警告：カメラがありません。\n接続を確認してください。");
    // 40 MSG_IO_INIT_FAILED
    t[160] = QStringLiteral("IO初始化失败！");
    t[161] = QStringLiteral("IO initialization failed!");
    t[162] = QStringLiteral("IO初始化失敗！");
    t[163] = QStringLiteral("IO初期化に失敗しました！");
    // 41 MSG_DISPLAY_SWITCH
    t[164] = QStringLiteral("显示切换");
    t[165] = QStringLiteral("Disp Switching");
    t[166] = QStringLiteral("顯示切換");
    t[167] = QStringLiteral("表示切替");
    // 42 MSG_FINISH_SETTINGS
    t[168] = QStringLiteral("结束设置");
    t[169] = QStringLiteral("End Set");
    t[170] = QStringLiteral("結束設置");
    t[171] = QStringLiteral("設定終了");
    // 43 MSG_CAMERA_N_ITEM
    t[172] = QStringLiteral("    %1 号相机");
    t[173] = QStringLiteral("Camera %1");
    t[174] = QStringLiteral("    %1 號相機");
    t[175] = QStringLiteral("%1号カメラ");
    // 44 MSG_ALL_CAMERAS_ITEM
    t[176] = QStringLiteral("所有相机");
    t[177] = QStringLiteral("All Camera");
    t[178] = QStringLiteral("所有相機");
    t[179] = QStringLiteral("全カメラ");
    // 45 MSG_BACK_TO_AREA_SETTINGS
    t[180] = QStringLiteral("区域设置");
    t[181] = QStringLiteral("Area Settings");
    t[182] = QStringLiteral("區域設置");
    t[183] = QStringLiteral("領域設定");
    // 46 MSG_DETECTION_N_ITEM
    t[184] = QStringLiteral("    %1检测");
    t[185] = QStringLiteral("%1");
    t[186] = QStringLiteral("    %1檢測");
    t[187] = QStringLiteral("%1検出");
    // 47 MSG_DONT_DETECT_THIS_MOLD
    t[188] = QStringLiteral("不检测本模");
    t[189] = QStringLiteral("Don't Detect");
    t[190] = QStringLiteral("不檢測本模");
    t[191] = QStringLiteral("今回は検出しない");
    // 48 MSG_ADD_AS_TEMPLATE
    t[192] = QStringLiteral("添加为模板");
    t[193] = QStringLiteral("Add As Temp");
    t[194] = QStringLiteral("添加為範本");
    t[195] = QStringLiteral("テンプレートに追加");
    // 49 MSG_DRAW_RECTANGLE
    t[196] = QStringLiteral("画矩形");
    t[197] = QStringLiteral("Draw Rectangle");
    t[198] = QStringLiteral("畫矩形");
    t[199] = QStringLiteral("矩形を描く");
    // 50 MSG_CHANGE_AREAS
    t[200] = QStringLiteral("修改区域");
    t[201] = QStringLiteral("Change Area");
    t[202] = QStringLiteral("修改區域");
    t[203] = QStringLiteral("領域変更");
    // 51 MSG_DRAW_CIRCLE
    t[204] = QStringLiteral("画圆");
    t[205] = QStringLiteral("Draw Circle");
    t[206] = QStringLiteral("畫圓");
    t[207] = QStringLiteral("円を描く");
    // 52 MSG_VIEW_TEMPLATE
    t[208] = QStringLiteral("查看模板");
    t[209] = QStringLiteral("View Template");
    t[210] = QStringLiteral("查看範本");
    t[211] = QStringLiteral("テンプレート表示");
    // 53 MSG_DRAW_POLYGON
    t[212] = QStringLiteral("画多边形");
    t[213] = QStringLiteral("Draw Polygon");
    t[214] = QStringLiteral("畫多邊形");
    t[215] = QStringLiteral("多角形を描く");
    // 54 MSG_IGNORE_ALARM_POINT
    t[216] = QStringLiteral("忽略警报点");
    t[217] = QStringLiteral("Ignore Alarm P");
    t[218] = QStringLiteral("忽略警報點");
    t[219] = QStringLiteral("アラームポイント無視");
    // 55 MSG_DELETE_SELECTED_AREA
    t[220] = QStringLiteral("删除当前ROI");
    t[221] = QStringLiteral("Del This ROI ");
    t[222] = QStringLiteral("刪除當前ROI");
    t[223] = QStringLiteral("現在のROIを削除");
    // 56 MSG_DELETE_IGNORED_POINTS
    t[224] = QStringLiteral("删除忽略点");
    t[225] = QStringLiteral("Del Ignored P");
    t[226] = QStringLiteral("刪除忽略點");
    t[227] = QStringLiteral("無視ポイント削除");
    // 57 MSG_DELETE_ALL_AREAS
    t[228] = QStringLiteral("删除所有ROI");
    t[229] = QStringLiteral("Del All ROI ");
    t[230] = QStringLiteral("刪除所有ROI");
    t[231] = QStringLiteral("全ROI削除");
    // 58 MSG_RETURN
    t[232] = QStringLiteral("返回");
    t[233] = QStringLiteral("Return");
    t[234] = QStringLiteral("返回");
    t[235] = QStringLiteral("戻る");
    // 59 MSG_PREVIOUS_PICTURE
    t[236] = QStringLiteral("上一张\r\n图片");
    t[237] = QStringLiteral("Previous  \r\nPicture");
    t[238] = QStringLiteral("上一張\r\n圖片");
    t[239] = QStringLiteral("前の\r\n画像");
    // 60 MSG_RECENT_NG_IMAGE
    t[240] = QStringLiteral("   最近NG图");
    t[241] = QStringLiteral("Recent NG");
    t[242] = QStringLiteral("   最近NG圖");
    t[243] = QStringLiteral("最近のNG画像");
    // 61 MSG_REDETECT
    t[244] = QStringLiteral("重新检测");
    t[245] = QStringLiteral("Re-detected");
    t[246] = QStringLiteral("重新檢測");
    t[247] = QStringLiteral("再検出");
    // 62 MSG_NEXT_PICTURE
    t[248] = QStringLiteral("下一张\r\n图片");
    t[249] = QStringLiteral("Next  \r\nPicture");
    t[250] = QStringLiteral("下一張\r\n圖片");
    t[251] = QStringLiteral("次の\r\n画像");
    // 63 MSG_DELETE_CURRENT_TEMPLATE
    t[252] = QStringLiteral("删除当前模板");
    t[253] = QStringLiteral("Delete Temp");
    t[254] = QStringLiteral("刪除當前範本");
    t[255] = QStringLiteral("現在のテンプレート削除");
    // 64 MSG_SHOW_IGNORED_POINTS
    t[256] = QStringLiteral("显示忽略点");
    t[257] = QStringLiteral("Display Ignored P");
    t[258] = QStringLiteral("顯示忽略點");
    t[259] = QStringLiteral("無視ポイント表示");
    // 65 MSG_NO_AREA_SELECTED
    t[260] = QStringLiteral("未选择区域！");
    t[261] = QStringLiteral("Didn't selected area!");
    t[262] = QStringLiteral("未選擇區域！");
    t[263] = QStringLiteral("領域が選択されていません！");
    // 66 MSG_CONFIRM_DELETE_SELECTED_AREA
    t[264] = QStringLiteral("确定删除所选区域？");
    t[265] = QStringLiteral("Be sure to delete the selected area?");
    t[266] = QStringLiteral("確定刪除所選區域？");
    t[267] = QStringLiteral("選択した領域を削除しますか？");
    // 67 MSG_CONFIRM_DELETE_ALL_AREAS
    t[268] = QStringLiteral("确定删除所有区域？");
    t[269] = QStringLiteral("Be sure to delete all the areas?");
    t[270] = QStringLiteral("確定刪除所有區域？");
    t[271] = QStringLiteral("すべての領域を削除しますか？");
    // 68 MSG_FIRST_TEMPLATE_NEEDS_RESAMPLE
    t[272] = QStringLiteral("如需删除第一张模板，\r\n请点击\"重新采样\"！");
    t[273] = QStringLiteral("If you want to delete the first \r\ntemplate, please click \"Resample\"!");
    t[274] = QStringLiteral("如需刪除第一張範本，\r\n請點擊\"重新採樣\"！");
    t[275] = QStringLiteral("最初のテンプレートを削除するには、\r\n\"再サンプリング\"をクリックしてください！");
    // 69 MSG_CONFIRM_DELETE_CURRENT_TEMPLATE
    t[276] = QStringLiteral("确定删除当前模板？");
    t[277] = QStringLiteral("Be sure to delete the current template?");
    t[278] = QStringLiteral("確定刪除當前範本？");
    t[279] = QStringLiteral("現在のテンプレートを削除しますか？");
    // 70 MSG_REC_TEMPLATE_DELETED
    t[280] = QStringLiteral("%1号相机删除第%2张模板");
    t[281] = QStringLiteral("Camera %1 has deleted the %2 template ");
    t[282] = QStringLiteral("%1號相機刪除第%2張範本");
    t[283] = QStringLiteral("%1号カメラは%2枚目のテンプレートを削除する");
    // 71 MSG_REC_ALL_TEMPLATES_DELETED
    t[284] = QStringLiteral("删除所有模板");
    t[285] = QStringLiteral("Delete all templates");
    t[286] = QStringLiteral("刪除所有範本");
    t[287] = QStringLiteral("すべてのテンプレートを削除する");
    // 72 MSG_CONFIRM_SAVE_PARAM_CHANGES
    t[288] = QStringLiteral("是否保存参数？");
    t[289] = QStringLiteral("Whether to save parameter?");
    t[290] = QStringLiteral("是否保存參數？");
    t[291] = QStringLiteral("パラメータを保存しますか？");
    // 73 MSG_CAMERA_DETECTION_CAPTION
    t[292] = QStringLiteral("%1号相机%2检测");
    t[293] = QStringLiteral("Detection %2 of camera %1 ");
    t[294] = QStringLiteral("%1號相機%2檢測");
    t[295] = QStringLiteral("%1号カメラ　%2検出");
    // 74 MSG_SHAPE_RECTANGLE
    t[296] = QStringLiteral("矩形");
    t[297] = QStringLiteral("rectangular ");
    t[298] = QStringLiteral("矩形");
    t[299] = QStringLiteral("矩形");
    // 75 MSG_SHAPE_CIRCLE
    t[300] = QStringLiteral("圆形");
    t[301] = QStringLiteral("circle");
    t[302] = QStringLiteral("圓形");
    t[303] = QStringLiteral("円形");
    // 76 MSG_SHAPE_POLYGON
    t[304] = QStringLiteral("多边形");
    t[305] = QStringLiteral("Polygon");
    t[306] = QStringLiteral("多邊形");
    t[307] = QStringLiteral("多角形");
    // 77 MSG_REC_SPOT_DETECTION_SETTINGS
    t[308] = QStringLiteral("斑点检测，最小灰度为%1，最大灰度为%2，最小面积为%3，最大面积为%4");
    t[309] = QStringLiteral("Spot Detection, the minimum gradation is %1,the maximum gradation is %2, the minimum area is %3,the maximum area is %4");
    t[310] = QStringLiteral("斑點檢測，最小灰度為%1，最大灰度為%2，最小面積為%3，最大面積為%4");
    t[311] = QStringLiteral("斑点検出、最小グレーレベルは%1、最大グレーレベルは%2、最小面積は%3、最大面積は%4");
    // 78 MSG_REC_DEFECT_DETECTION_SETTINGS
    t[312] = QStringLiteral("缺陷检测，灵敏度为%1，过滤尺寸为%2，报警面积为%3");
    t[313] = QStringLiteral("Defect Detection,the sensitivity is %1,, the filter size is %2, the alarm area is %3");
    t[314] = QStringLiteral("缺陷檢測，靈敏度為%1，過濾尺寸為%2，報警面積為%3");
    t[315] = QStringLiteral("欠陥検出、感度は%1、フィルターサイズは%2、アラーム面積は%3");
    // 79 MSG_REC_TARGET_POSITIONING_SETTINGS
    t[316] = QStringLiteral("目标定位，搜索速度为%1，定位精度为%2，最少匹配为%3");
    t[317] = QStringLiteral("Target Position,the search speed is %1, the positioning accuracy is %2, the least match is %3");
    t[318] = QStringLiteral("目標定位，搜索速度為%1，定位精度為%2，最少匹配為%3");
    t[319] = QStringLiteral("ターゲットポジショニング、検索速度は%1、ポジショニング精度は%2、最小一致は%3");
    // 80 MSG_REC_AREA_ADDED
    t[320] = QStringLiteral("增加了%1区域%2，功能是%3");
    t[321] = QStringLiteral("Added %1 area %2, function is %3");
    t[322] = QStringLiteral("增加了%1區域%2，功能是%3");
    t[323] = QStringLiteral("%1領域に%2を追加し、機能は%3");
    // 81 MSG_REC_AREA_DELETED
    t[324] = QStringLiteral("删除了%1区域%2，功能是%3");
    t[325] = QStringLiteral("Deleted %1 area %2, function is %3");
    t[326] = QStringLiteral("刪除了%1區域%2，功能是%3");
    t[327] = QStringLiteral("%1領域に%2を削除し、機能は%3");
    // 82 MSG_REC_FUNCTION_CHANGED_FROM
    t[328] = QStringLiteral("功能从");
    t[329] = QStringLiteral("Changing the function from ");
    t[330] = QStringLiteral("功能從");
    t[331] = QStringLiteral("機能を（括号中填入相关功能）から");
    // 83 MSG_REC_CHANGED_TO
    t[332] = QStringLiteral("改为");
    t[333] = QStringLiteral("to ");
    t[334] = QStringLiteral("改為");
    t[335] = QStringLiteral("に変更する");
    // 84 MSG_REC_FUNCTION_IS
    t[336] = QStringLiteral("功能是");
    t[337] = QStringLiteral("The function is ");
    t[338] = QStringLiteral("功能是");
    t[339] = QStringLiteral("機能は");
    // 85 MSG_REC_MIN_GRAY_CHANGED
    t[340] = QStringLiteral("，最小灰度从%1改为%2");
    t[341] = QStringLiteral(", Changing the minimum gradation from %1 to %2");
    t[342] = QStringLiteral("，最小灰度從%1改為%2");
    t[343] = QStringLiteral("、最小グレースケールを%1から%2に変更する");
    // 86 MSG_REC_MAX_GRAY_CHANGED
    t[344] = QStringLiteral("，最大灰度从%1改为%2");
    t[345] = QStringLiteral("，Changing the maximum gradation from %1 to %2");
    t[346] = QStringLiteral("，最大灰度從%1改為%2");
    t[347] = QStringLiteral("、最大グレースケールを%1から%2に変更する");
    // 87 MSG_REC_MIN_AREA_CHANGED
    t[348] = QStringLiteral("，最小面积从%1改为%2");
    t[349] = QStringLiteral("，Changing the minimum area from %1 to %2");
    t[350] = QStringLiteral("，最小面積從%1改為%2");
    t[351] = QStringLiteral("、最小面積を%1から%2に変更する");
    // 88 MSG_REC_MAX_AREA_CHANGED
    t[352] = QStringLiteral("，最大面积从%1改为%2");
    t[353] = QStringLiteral(", Changing the maximum area from %1 to %2");
    t[354] = QStringLiteral("，最大面積從%1改為%2");
    t[355] = QStringLiteral("、最大面積を%1から%2に変更する");
    // 89 MSG_REC_SPOT_DETECTION_CHANGES
    t[356] = QStringLiteral("斑点检测%1%2%3%4");
    t[357] = QStringLiteral("Spot detection %1%2%3%4");
    t[358] = QStringLiteral("斑點檢測%1%2%3%4");
    t[359] = QStringLiteral("斑点検出%1%2%3%4");
    // 90 MSG_REC_POSITIONING_ACCURACY_CHANGED
    t[360] = QStringLiteral("，定位精度从%1改为%2");
    t[361] = QStringLiteral(", Changing the positioning accuracy from %1 to %2");
    t[362] = QStringLiteral("，定位精度從%1改為%2");
    t[363] = QStringLiteral("、位置決め精度を%1から%2に変更する");
    // 91 MSG_REC_LEAST_MATCH_CHANGED
    t[364] = QStringLiteral("，最少匹配从%1改为%2");
    t[365] = QStringLiteral(", Changing the least match from %1 to %2");
    t[366] = QStringLiteral("，最少匹配從%1改為%2");
    t[367] = QStringLiteral("、最小一致を%1から%2に変更する");
    // 92 MSG_REC_SEARCH_SPEED_CHANGED
    t[368] = QStringLiteral("，搜索速度从%1改为%2");
    t[369] = QStringLiteral(", Changing the search speed from %1 to %2");
    t[370] = QStringLiteral("，搜索速度從%1改為%2");
    t[371] = QStringLiteral("、検索速度を%1から%2に変更する");
    // 93 MSG_REC_TARGET_POSITIONING_CHANGES
    t[372] = QStringLiteral("目标定位%1%2%3");
    t[373] = QStringLiteral("Target positioning %1%2%3");
    t[374] = QStringLiteral("目標定位%1%2%3");
    t[375] = QStringLiteral("ターゲットポジショニング%1%2%3");
    // 94 MSG_REC_SENSITIVITY_CHANGED
    t[376] = QStringLiteral("，灵敏度从%1改为%2");
    t[377] = QStringLiteral(", Changing the sensitivity  from %1 to %2");
    t[378] = QStringLiteral("，靈敏度從%1改為%2");
    t[379] = QStringLiteral("、感度を%1から%2に変更する");
    // 95 MSG_REC_AREA_SIZE_CHANGED
    t[380] = QStringLiteral("，面积从%1改为%2");
    t[381] = QStringLiteral(", Changing the area  from %1 to %2");
    t[382] = QStringLiteral("，面積從%1改為%2");
    t[383] = QStringLiteral("、面積を%1から%2に変更する");
    // 96 MSG_REC_MIN_SIZE_CHANGED
    t[384] = QStringLiteral("，最小尺寸从%1改为%2");
    t[385] = QStringLiteral(", Changing the minimun size from %1 to %2");
    t[386] = QStringLiteral("，最小尺寸從%1改為%2");
    t[387] = QStringLiteral("、最小サイズを%1から%2に変更する");
    // 97 MSG_REC_DEFECT_DETECTION_CHANGES
    t[388] = QStringLiteral("缺陷检测%1%2%3");
    t[389] = QStringLiteral("Defect detection%1%2%3");
    t[390] = QStringLiteral("缺陷檢測%1%2%3");
    t[391] = QStringLiteral("欠陥検出%1%2%3");
    // 98 MSG_REC_DETECTION_POSITION_MODIFIED
    t[392] = QStringLiteral("，检测位置被修改");
    t[393] = QStringLiteral(",Detection position has been modified");
    t[394] = QStringLiteral("，檢測位置被修改");
    t[395] = QStringLiteral("、検出位置が変更されました");
    // 99 MSG_REC_AREA_CHANGED
    t[396] = QStringLiteral("修改了%1区域%2，%3%4%5");
    t[397] = QStringLiteral("Changed the %1 area %2, %3%4%5");
    t[398] = QStringLiteral("修改了%1區域%2，%3%4%5");
    t[399] = QStringLiteral("%1領域の%2、%3%4%5を変更した");
    // 100 MSG_CONFIRM_IGNORE_PRODUCT_ALL_CAMERAS
    t[400] = QStringLiteral("确定所有相机本模\r\n忽略成品检测？");
    t[401] = QStringLiteral("Be sure to ignore the detection prod \r\n for all cameras?");
    t[402] = QStringLiteral("確定所有相機本模\r\n忽略成品檢測？");
    t[403] = QStringLiteral("すべてのカメラで今回の\r\n製品検出を無視しますか？");
    // 101 MSG_REC_PRODUCT_IGNORED_ALL_CAMERAS
    t[404] = QStringLiteral("所有相机本模都忽略成品检测");
    t[405] = QStringLiteral("Ignored detection prod for all cameras");
    t[406] = QStringLiteral("所有相機本模都忽略成品檢測");
    t[407] = QStringLiteral("すべてのカメラのプロトタイプの完成品検出を無視します");
    // 102 MSG_CONFIRM_SKIP_MOLD_ALL_CAMERAS
    t[408] = QStringLiteral("确定所有相机\r\n都不检测本模？");
    t[409] = QStringLiteral("Be sure not to detect this mold \r\n for all cameras?");
    t[410] = QStringLiteral("確定所有相機\r\n都不檢測本模？");
    t[411] = QStringLiteral("すべてのカメラで今回の\r\n検出をスキップしますか？");
    // 103 MSG_REC_MOLD_SKIPPED_ALL_CAMERAS
    t[412] = QStringLiteral("所有相机都不检测本模");
    t[413] = QStringLiteral("All cameras do not detect this mold");
    t[414] = QStringLiteral("所有相機都不檢測本模");
    t[415] = QStringLiteral("すべてのカメラのプロトタイプを検出しません");
    // 104 MSG_DRAW_GESTURE_AREA
    t[416] = QStringLiteral("手绘区域");
    t[417] = QStringLiteral("Draw Gesture");
    t[418] = QStringLiteral("手繪區域");
    t[419] = QStringLiteral("手書き領域");
    // 105 MSG_CONFIRM_SKIP_MOLD_CAMERA
    t[420] = QStringLiteral("确定相机%1不要检测本模？");
    t[421] = QStringLiteral("Be sure not to detect this mold \r\n for camera %1?");
    t[422] = QStringLiteral("確定相機%1不要檢測本模？");
    t[423] = QStringLiteral("カメラ%1がプロトタイプを検出\nしないことを確認しますか？");
    // 106 MSG_REC_MOLD_SKIPPED_CAMERA
    t[424] = QStringLiteral("%1号相机不检测本模");
    t[425] = QStringLiteral("Camera %1 do not detect the mold");
    t[426] = QStringLiteral("%1號相機不檢測本模");
    t[427] = QStringLiteral("カメラ%1はプロトタイプを検出しません");
    // 107 MSG_SWITCH_TO_ALARM_CAMERA_FIRST
    t[428] = QStringLiteral("提示：请先切换到\r\n报警相机再操作！");
    t[429] = QStringLiteral("Tip: Please switch to the alarm \r\n camera before proceeding!");
    t[430] = QStringLiteral("提示：請先切換到\r\n報警相機再操作！");
    t[431] = QStringLiteral("ヒント：アラームカメラに\r\n切り替えてから操作してください！");
    // 108 MSG_CONFIRM_ADD_TO_TEMPLATES
    t[432] = QStringLiteral("确定添加到\r\n模板库？");
    t[433] = QStringLiteral("Be sure to add to the template \r\n library?");
    t[434] = QStringLiteral("確定添加到\r\n範本庫？");
    t[435] = QStringLiteral("テンプレートライブラリに\r\n追加しますか？");
    // 109 MSG_REC_TEMPLATE_ADDED
    t[436] = QStringLiteral("%1号相机添加了一张模板");
    t[437] = QStringLiteral("Camerar %1 added a template");
    t[438] = QStringLiteral("%1號相機添加了一張範本");
    t[439] = QStringLiteral("%1号カメラが一枚のテンプレートを追加しました");
    // 110 MSG_CYCLE_SECONDS
    t[440] = QStringLiteral("周期%2秒");
    t[441] = QStringLiteral("Cycle %2S");
    t[442] = QStringLiteral("週期%2秒");
    t[443] = QStringLiteral("サイクル%2秒");
    // 111 MSG_HELP
    t[444] = QStringLiteral("帮助");
    t[445] = QStringLiteral("Help");
    t[446] = QStringLiteral("幫助");
    t[447] = QStringLiteral("ヘルプ");
    // 112 MSG_HIDE_IGNORED_POINTS
    t[448] = QStringLiteral("隐藏忽略点");
    t[449] = QStringLiteral("Hide Ignore P");
    t[450] = QStringLiteral("隱藏忽略點");
    t[451] = QStringLiteral("無視ポイント非表示");
    // 113 MSG_CONFIRM_IGNORE_ALARM_POINT
    t[452] = QStringLiteral("确定忽略当前\r\n警报点？");
    t[453] = QStringLiteral("Be sure to ignore the current alarm \r\npoint?");
    t[454] = QStringLiteral("確定忽略當前\r\n警報點？");
    t[455] = QStringLiteral("現在のアラームポイントを\r\n無視しますか？");
    // 114 MSG_REC_ALARM_POINT_IGNORED
    t[456] = QStringLiteral("%1号相机忽略当前警报点");
    t[457] = QStringLiteral("Camera %1 ignoring the current alarm point");
    t[458] = QStringLiteral("%1號相機忽略當前警報點");
    t[459] = QStringLiteral("%1号カメラは現在のアラートポイントを無視します");
    // 115 MSG_WARN_ALARM_AREA_TOO_LARGE
    t[460] = QStringLiteral("警告：当前区域警报面积大于%1，此\r\n次操作无效！");
    t[461] = QStringLiteral("Warning: The current regional alert \r\n area is greater than %1, \r\n this operation is invalid!");
    t[462] = QStringLiteral("警告：當前區域警報面積大於%1，此\r\n次操作無效！");
    t[463] = QStringLiteral("警告：現在の領域のアラーム面積は%1より大きく、今回の \r\n操作は無効です！");
    // 116 MSG_CONFIRM_DELETE_IGNORED_POINTS
    t[464] = QStringLiteral("确定删除所有\r\n忽略点？");
    t[465] = QStringLiteral("Be sure to delete all the ignored \r\n points?");
    t[466] = QStringLiteral("確定刪除所有\r\n忽略點？");
    t[467] = QStringLiteral("すべての無視ポイントを\r\n削除しますか？");
    // 117 MSG_REC_IGNORED_POINTS_DELETED
    t[468] = QStringLiteral("%1号相机删除所有忽略点");
    t[469] = QStringLiteral("Camera %1 delete all ignored points");
    t[470] = QStringLiteral("%1號相機刪除所有忽略點");
    t[471] = QStringLiteral("%1号カメラはすべての無視ポイントを削除します");
    // 118 MSG_WARN_PRODUCT_DETECTION_OFF
    t[472] = QStringLiteral("警告：未启用成品检测！");
    t[473] = QStringLiteral("Warning: Prod detection is not enabled!");
    t[474] = QStringLiteral("警告：未啟用成品檢測！");
    t[475] = QStringLiteral("警告：製品検出が有効になっていません！");
    // 119 MSG_NOTE_SAME_PARAMS_USE_PRODUCT
    t[476] = QStringLiteral("注意：已启用两组参数相同，\r\n以成品参数为准，\r\n检测模具参数无需设置！");
    t[477] = QStringLiteral("Note: The same of two parameters has \r\n been enabled, take the product para-\r\nmeter as the standard，the parameter \r\n of detection mold is no need to set!");
    t[478] = QStringLiteral("注意：已啟用兩組參數相同，\r\n以成品參數為準，\r\n檢測模具參數無需設置！");
    t[479] = QStringLiteral("注意：2組パラメータ共通が有効です。\r\n製品パラメータが基準となり、\r\n金型検出のパラメータは設定不要です！");
    // 120 MSG_ALARM_CLEAR_METHOD
    t[480] = QStringLiteral("报警解除方式：");
    t[481] = QStringLiteral("Alarm clear method:");
    t[482] = QStringLiteral("報警解除方式：");
    t[483] = QStringLiteral("アラーム解除方法：");
    // 121 MSG_OK
    t[484] = QStringLiteral("确定");
    t[485] = QStringLiteral("Confirm");
    t[486] = QStringLiteral("確定");
    t[487] = QStringLiteral("確定");
    // 122 MSG_YES
    t[488] = QStringLiteral("是");
    t[489] = QStringLiteral("YES");
    t[490] = QStringLiteral("是");
    t[491] = QStringLiteral("はい");
    // 123 MSG_NO
    t[492] = QStringLiteral("否");
    t[493] = QStringLiteral("NO");
    t[494] = QStringLiteral("否");
    t[495] = QStringLiteral("いいえ");
    // 124 MSG_CANCEL
    t[496] = QStringLiteral("取消");
    t[497] = QStringLiteral("Cancel");
    t[498] = QStringLiteral("取消");
    t[499] = QStringLiteral("キャンセル");
    // 125 MSG_PASSWORD_PROMPT
    t[500] = QStringLiteral("密码：");
    t[501] = QStringLiteral("Password:");
    t[502] = QStringLiteral("密碼：");
    t[503] = QStringLiteral("パスワード：");
    // 126 MSG_MULTI_SCREEN
    t[504] = QStringLiteral("多画面");
    t[505] = QStringLiteral("Multi-screen");
    t[506] = QStringLiteral("多畫面");
    t[507] = QStringLiteral("マルチ画面");
    // 127 MSG_STOP_DETECTION
    t[508] = QStringLiteral("停止检测");
    t[509] = QStringLiteral("Stop Detection");
    t[510] = QStringLiteral("停止檢測");
    t[511] = QStringLiteral("検出停止");
    // 128 MSG_CAMERA_PARAMS_BUTTON
    t[512] = QStringLiteral("相机参数");
    t[513] = QStringLiteral("Camera Param");
    t[514] = QStringLiteral("相機參數");
    t[515] = QStringLiteral("カメラパラメータ");
    // 129 MSG_RESAMPLE
    t[516] = QStringLiteral("重新采样");
    t[517] = QStringLiteral("Resample");
    t[518] = QStringLiteral("重新採樣");
    t[519] = QStringLiteral("再サンプリング");
    // 130 MSG_AREA_SETTINGS
    t[520] = QStringLiteral("区域设置");
    t[521] = QStringLiteral("Area Settings");
    t[522] = QStringLiteral("區域設置");
    t[523] = QStringLiteral("領域設定");
    // 131 MSG_PRODUCT_SNAPSHOT
    t[524] = QStringLiteral("成品抓拍");
    t[525] = QStringLiteral("Pro snapshot");
    t[526] = QStringLiteral("成品抓拍");
    t[527] = QStringLiteral("製品撮影");
    // 132 MSG_MOLD_SNAPSHOT
    t[528] = QStringLiteral("模具抓拍");
    t[529] = QStringLiteral("Mold snapshot");
    t[530] = QStringLiteral("模具抓拍");
    t[531] = QStringLiteral("金型撮影");
    // 133 MSG_SYSTEM_INITIALIZING
    t[532] = QStringLiteral("系统正在初始化，\r\n请稍候...");
    t[533] = QStringLiteral("The system is initializing, \r\n please wait..");
    t[534] = QStringLiteral("系統正在初始化，\r\n請稍候...");
    t[535] = QStringLiteral("システム初期化中です。\r\nお待ちください...");
    // 134 MSG_NO_CAMERA_CLEAR_SERIALS
    t[536] = QStringLiteral("没有检测到可用的摄像机，请检查连线！\r\n是否清除相机SN码？");
    t[537] = QStringLiteral("The camera was unavailable, \r\n please check the connection! \r\nWhether to eliminate the SN of \r\n camera?");
    t[538] = QStringLiteral("沒有檢測到可用的攝像機，請檢查連線！\r\n是否清除相機SN碼？");
    t[539] = QStringLiteral("使用可能なカメラが検出されません。\n接続を確認してください。 \r \nはカメラのSNコードをクリアしますか？");
    // 135 MSG_DATABASE_OPEN_FAILED
    t[540] = QStringLiteral("数据库打开失败，请重启！");
    t[541] = QStringLiteral("Database failed to open, please restart!");
    t[542] = QStringLiteral("資料庫開啟失敗，請重啟！");
    t[543] = QStringLiteral("データベースを開けませんでした。再起動してください！");
    // 136 MSG_START_DETECTION
    t[544] = QStringLiteral("开始检测");
    t[545] = QStringLiteral("Start Detection");
    t[546] = QStringLiteral("開始檢測");
    t[547] = QStringLiteral("検出開始");
    // 137 MSG_CONFIRM_RESAMPLE_TEMPLATES
    t[548] = QStringLiteral("确定重新采样模板？");
    t[549] = QStringLiteral("Be sure to resample the template?");
    t[550] = QStringLiteral("確定重新採樣範本？");
    t[551] = QStringLiteral("テンプレートを再サンプリングしますか？");
    // 138 MSG_CONFIRM_DELETE_ALL_TEMPLATES
    t[552] = QStringLiteral("是否删除所有模板？");
    t[553] = QStringLiteral("Whether to delete all the template?");
    t[554] = QStringLiteral("是否刪除所有範本？");
    t[555] = QStringLiteral("すべてのテンプレートを削除しますか？");
    // 139 MSG_REC_RESAMPLING_TEMPLATES
    t[556] = QStringLiteral("重新进行模板采样");
    t[557] = QStringLiteral("Resampling template");
    t[558] = QStringLiteral("重新進行範本採樣");
    t[559] = QStringLiteral("テンプレートサンプリングを再実行する");
    // 140 MSG_CONFIRM_STOP_DETECTION
    t[560] = QStringLiteral("确定停止检测？");
    t[561] = QStringLiteral("Be sure to stop the detection?");
    t[562] = QStringLiteral("確定停止檢測？");
    t[563] = QStringLiteral("検出を停止しますか？");
    // 141 MSG_REC_DETECTION_STOPPED_MANUALLY
    t[564] = QStringLiteral("手动设置停止检测");
    t[565] = QStringLiteral("Stop the detection manually ");
    t[566] = QStringLiteral("手動設置停止檢測");
    t[567] = QStringLiteral("手動セットアップで検出を停止します");
    // 142 MSG_REC_DETECTION_STARTED_MANUALLY
    t[568] = QStringLiteral("手动设置开始检测");
    t[569] = QStringLiteral("Start the detection manually ");
    t[570] = QStringLiteral("手動設置開始檢測");
    t[571] = QStringLiteral("手動セットアップで検出を開始します");
    // 143 MSG_REDETECT_OK_IMAGE
    t[572] = QStringLiteral("OK图重检");
    t[573] = QStringLiteral("OK Image Re-detect");
    t[574] = QStringLiteral("OK圖重檢");
    t[575] = QStringLiteral("OK画像再検出");
    // 144 MSG_CONFIRM_SET_PARAMS
    t[576] = QStringLiteral("确定设置参数？");
    t[577] = QStringLiteral("Be sure to set the parameters?");
    t[578] = QStringLiteral("確定設置參數？");
    t[579] = QStringLiteral("パラメータを設定しますか？");
    // 145 MSG_WARN_PRODUCT_DETECTION_OFF_ALT
    t[580] = QStringLiteral("警告：未启用成品检测！");
    t[581] = QStringLiteral("Warning: Prod detection is not enabled!");
    t[582] = QStringLiteral("警告：未啟用成品檢測！");
    t[583] = QStringLiteral("警告：製品検出が有効になっていません！");
    // 146 MSG_ALARM_OPERATION
    t[584] = QStringLiteral("报警操作");
    t[585] = QStringLiteral("Alarm");
    t[586] = QStringLiteral("報警操作");
    t[587] = QStringLiteral("アラーム操作");
    // 147 MSG_EXPORT_SUCCEEDED
    t[588] = QStringLiteral("数据导出成功");
    t[589] = QStringLiteral("Successfully export the data");
    t[590] = QStringLiteral("資料匯出成功");
    t[591] = QStringLiteral("データのエクスポートに成功しました");
    // 148 MSG_ALLOW_CLAMP_QUESTION
    t[592] = QStringLiteral("是否允许合模？");
    t[593] = QStringLiteral("Whether allowed to clamp?");
    t[594] = QStringLiteral("是否允許合模？");
    t[595] = QStringLiteral("型締めを許可しますか？");
    // 149 MSG_WARN_SINGLE_CAMERA_NO_CLAMP
    t[596] = QStringLiteral("警告：单个相机\r\n不允许合模！");
    t[597] = QStringLiteral("Warning: Single camera \r\n do not allow to clamp!");
    t[598] = QStringLiteral("警告：單個相機\r\n不允許合模！");
    t[599] = QStringLiteral("警告：単一カメラでは\r\n型締めを許可しません！");
    // 150 MSG_REC_SYSTEM_READY_CAMERAS
    t[600] = QStringLiteral("程序启动，相机数%1");
    t[601] = QStringLiteral("The system is ready, there is %1 cameras");
    t[602] = QStringLiteral("程式啟動，相機數%1");
    t[603] = QStringLiteral("プログラム起動、カメラ数%1");
    // 151 MSG_CAMERA_N_LIST_ITEM
    t[604] = QStringLiteral("%1号相机、");
    t[605] = QStringLiteral("Camera %1 ");
    t[606] = QStringLiteral("%1號相機、");
    t[607] = QStringLiteral("%1号カメラ、");
    // 152 MSG_ALARM_LABEL
    t[608] = QStringLiteral("报警");
    t[609] = QStringLiteral("Alarm");
    t[610] = QStringLiteral("報警");
    t[611] = QStringLiteral("アラーム");
    // 154 MSG_USER_ADVANCED
    t[616] = QStringLiteral("高级");
    t[617] = QStringLiteral("Advanced");
    t[618] = QStringLiteral("高級");
    t[619] = QStringLiteral("上級");
    // 155 MSG_USER_PRIMARY
    t[620] = QStringLiteral("初级");
    t[621] = QStringLiteral("Primary");
    t[622] = QStringLiteral("初級");
    t[623] = QStringLiteral("初級");
    // 156 MSG_USER_NOT_LOGGED_IN
    t[624] = QStringLiteral("未登录");
    t[625] = QStringLiteral("Unlogged");
    t[626] = QStringLiteral("未登入");
    t[627] = QStringLiteral("未ログイン");
    // 157 MSG_KEY_BACKSPACE
    t[628] = QStringLiteral("退格");
    t[629] = QStringLiteral("BS");
    t[630] = QStringLiteral("退格");
    t[631] = QStringLiteral("BS");
    // 158 MSG_KEY_LOWER
    t[632] = QStringLiteral("大写");
    t[633] = QStringLiteral("Lower");
    t[634] = QStringLiteral("大寫");
    t[635] = QStringLiteral("大文字");
    // 159 MSG_KEY_CAPITAL
    t[636] = QStringLiteral("小写");
    t[637] = QStringLiteral("Capital");
    t[638] = QStringLiteral("小寫");
    t[639] = QStringLiteral("小文字");
    // 160 MSG_SYSTEM_PARAM_FILE_ERROR
    t[640] = QStringLiteral("系统参数文件错误，请还原参数组\r\n或联系供应商");
    t[641] = QStringLiteral("System parameter file error, please \r\n restore parameter group \r\n or contact supplier");
    t[642] = QStringLiteral("系統參數檔案錯誤，請還原參數組\r\n或聯繫供應商");
    t[643] = QStringLiteral("システムパラメータファイルエラー。\r\nパラメータグループを復元するか、\r\nサプライヤーに連絡してください");
    // 161 MSG_PRODUCT_DELAY
    t[644] = QStringLiteral("成品延时");
    t[645] = QStringLiteral("Proc DLY");
    t[646] = QStringLiteral("成品延時");
    t[647] = QStringLiteral("製品遅延");
    // 162 MSG_MOLD_DELAY
    t[648] = QStringLiteral("模具延时");
    t[649] = QStringLiteral("Mold DLY");
    t[650] = QStringLiteral("模具延時");
    t[651] = QStringLiteral("金型遅延");
    // 163 MSG_SWITCH_CAMERA
    t[652] = QStringLiteral("切换相机");
    t[653] = QStringLiteral("Next Camera");
    t[654] = QStringLiteral("切換相機");
    t[655] = QStringLiteral("カメラ切替");
    // 164 MSG_EXPOSURE_TIME
    t[656] = QStringLiteral("曝光时间");
    t[657] = QStringLiteral("Exposure");
    t[658] = QStringLiteral("曝光時間");
    t[659] = QStringLiteral("露光時間");
    // 165 MSG_GAIN
    t[660] = QStringLiteral("增益");
    t[661] = QStringLiteral("Gain");
    t[662] = QStringLiteral("增益");
    t[663] = QStringLiteral("ゲイン");
    // 166 MSG_PRE_CUT_CLAMP
    t[664] = QStringLiteral("合模预切断");
    t[665] = QStringLiteral("Pre-Cut");
    t[666] = QStringLiteral("合模預切斷");
    t[667] = QStringLiteral("型締め事前遮断");
    // 167 MSG_MOLD_RECHECK
    t[668] = QStringLiteral("模具重检");
    t[669] = QStringLiteral("Re-Mold");
    t[670] = QStringLiteral("模具重檢");
    t[671] = QStringLiteral("金型再検査");
    // 168 MSG_EJECTOR_PULSE
    t[672] = QStringLiteral("顶针脉冲");
    t[673] = QStringLiteral("Ejector P");
    t[674] = QStringLiteral("頂針脈衝");
    t[675] = QStringLiteral("エジェクタパルス");
    // 169 MSG_CLAMP_PULSE
    t[676] = QStringLiteral("合模脉冲");
    t[677] = QStringLiteral("Clamp P");
    t[678] = QStringLiteral("合模脈衝");
    t[679] = QStringLiteral("型締めパルス");
    // 170 MSG_ENABLE_PASSWORD
    t[680] = QStringLiteral("启用密码");
    t[681] = QStringLiteral("Enable Password");
    t[682] = QStringLiteral("啟用密碼");
    t[683] = QStringLiteral("パスワード有効");
    // 171 MSG_CHANGE_PASSWORD
    t[684] = QStringLiteral("修改密码");
    t[685] = QStringLiteral("Change PWD");
    t[686] = QStringLiteral("修改密碼");
    t[687] = QStringLiteral("パスワード変更");
    // 172 MSG_RESET_COUNT
    t[688] = QStringLiteral("计数清零");
    t[689] = QStringLiteral("Reset Count");
    t[690] = QStringLiteral("計數清零");
    t[691] = QStringLiteral("カウントリセット");
    // 173 MSG_NONE
    t[692] = QStringLiteral("无");
    t[693] = QStringLiteral("None");
    t[694] = QStringLiteral("無");
    t[695] = QStringLiteral("なし");
    // 174 MSG_SEMIAUTO
    t[696] = QStringLiteral("半自动");
    t[697] = QStringLiteral("Semiauto");
    t[698] = QStringLiteral("半自動");
    t[699] = QStringLiteral("半自動");
    // 175 MSG_ENABLE_PRODUCT_DETECTION
    t[700] = QStringLiteral("启用成品检测");
    t[701] = QStringLiteral("Enable detection prod");
    t[702] = QStringLiteral("啟用成品檢測");
    t[703] = QStringLiteral("製品検出を有効化");
    // 176 MSG_MOTION_CORRECTION
    t[704] = QStringLiteral("运动校正");
    t[705] = QStringLiteral("Motion correcte");
    t[706] = QStringLiteral("運動校正");
    t[707] = QStringLiteral("動き補正");
    // 177 MSG_MOLD_PARAMS_FOLLOW_PRODUCT
    t[708] = QStringLiteral("两组参数相同");
    t[709] = QStringLiteral("Two same parameters");
    t[710] = QStringLiteral("兩組參數相同");
    t[711] = QStringLiteral("2組パラメータ共通");
    // 178 MSG_CUT_EJECTOR_WHEN_CLAMPING
    t[712] = QStringLiteral("合模时切断顶针");
    t[713] = QStringLiteral("Cut ejector when clamping");
    t[714] = QStringLiteral("合模時切斷頂針");
    t[715] = QStringLiteral("型締め時エジェクタ遮断");
    // 179 MSG_NO_CLAMP_WHEN_DETECTION_STOPPED
    t[716] = QStringLiteral("停止检测时不合模");
    t[717] = QStringLiteral("Stop clamping when stopping detection");
    t[718] = QStringLiteral("停止檢測時不合模");
    t[719] = QStringLiteral("検出停止時は型締めしない");
    // 180 MSG_ENABLE_SCREEN_ALARM_SOUND
    t[720] = QStringLiteral("启用屏幕报警声");
    t[721] = QStringLiteral("Enable screen sound");
    t[722] = QStringLiteral("啟用螢幕報警聲");
    t[723] = QStringLiteral("画面アラーム音を有効化");
    // 181 MSG_MIN_SPOT
    t[724] = QStringLiteral("最小斑点");
    t[725] = QStringLiteral("Min Spot");
    t[726] = QStringLiteral("最小斑點");
    t[727] = QStringLiteral("最小斑点");
    // 182 MSG_PARAM_GROUP_BACKUP
    t[728] = QStringLiteral("备份");
    t[729] = QStringLiteral("Backup");
    t[730] = QStringLiteral("備份");
    t[731] = QStringLiteral("バックアップ");
    // 183 MSG_PARAM_GROUP_RESTORE
    t[732] = QStringLiteral("还原");
    t[733] = QStringLiteral("Restore");
    t[734] = QStringLiteral("還原");
    t[735] = QStringLiteral("復元");
    // 184 MSG_PARAM_GROUP_DELETE
    t[736] = QStringLiteral("删除");
    t[737] = QStringLiteral("Delete");
    t[738] = QStringLiteral("刪除");
    t[739] = QStringLiteral("削除");
    // 185 MSG_TEMPLATE_COUNT
    t[740] = QStringLiteral("模板\r\n数量");
    t[741] = QStringLiteral("Temp \r\nnumber");
    t[742] = QStringLiteral("範本\r\n數量");
    t[743] = QStringLiteral("テンプレート\r\n数");
    // 186 MSG_NG_IMAGE_RECORD
    t[744] = QStringLiteral("NG图记录");
    t[745] = QStringLiteral("NG-Rec");
    t[746] = QStringLiteral("NG圖記錄");
    t[747] = QStringLiteral("NG画像記録");
    // 187 MSG_OK_IMAGE_RECORD
    t[748] = QStringLiteral("OK图记录");
    t[749] = QStringLiteral("OK-Rec");
    t[750] = QStringLiteral("OK圖記錄");
    t[751] = QStringLiteral("OK画像記録");
    // 188 MSG_DIFFERENCE_AMPLIFY
    t[752] = QStringLiteral("差异放大");
    t[753] = QStringLiteral("Amplify");
    t[754] = QStringLiteral("差異放大");
    t[755] = QStringLiteral("差分拡大");
    // 189 MSG_AUTO_LOGOUT
    t[756] = QStringLiteral("自动登出");
    t[757] = QStringLiteral("A-Logout");
    t[758] = QStringLiteral("自動登出");
    t[759] = QStringLiteral("自動ログアウト");
    // 190 MSG_NG_PRODUCT_EJECTOR_PULSE_NO_ALARM
    t[760] = QStringLiteral("成品NG时顶针脉冲，不报警");
    t[761] = QStringLiteral("Ejector pulse when NG in prod, don't alarm");
    t[762] = QStringLiteral("成品NG時頂針脈衝，不報警");
    t[763] = QStringLiteral("製品NG時エジェクタパルス、アラームなし");
    // 191 MSG_AUTO_GENERATE_AREA
    t[764] = QStringLiteral("自动生成区域");
    t[765] = QStringLiteral("Automatic generate area");
    t[766] = QStringLiteral("自動生成區域");
    t[767] = QStringLiteral("領域自動生成");
    // 192 MSG_NO_EJECTOR_CONTROL_PRODUCT
    t[768] = QStringLiteral("成品不控制顶针信号");
    t[769] = QStringLiteral("No ejector signal control in prod");
    t[770] = QStringLiteral("成品不控制頂針信號");
    t[771] = QStringLiteral("製品でエジェクタ信号を制御しない");
    // 193 MSG_TIMED_CLAMP_CUT_AFTER_MOLD_OK
    t[772] = QStringLiteral("模具OK后定时切断合模");
    t[773] = QStringLiteral("Cut the clamping at fixed time after mold ok");
    t[774] = QStringLiteral("模具OK後定時切斷合模");
    t[775] = QStringLiteral("金型OK後、一定時間で型締め遮断");
    // 194 MSG_SKIP_MOLD_PASSWORD_PROTECTION
    t[776] = QStringLiteral("不检测本模密码保护");
    t[777] = QStringLiteral("Don't detect this password protection");
    t[778] = QStringLiteral("不檢測本模密碼保護");
    t[779] = QStringLiteral("今回検出スキップのパスワード保護");
    // 195 MSG_OPEN_DOOR_TO_CLEAR_ALARM
    t[780] = QStringLiteral("开安全门解除报警");
    t[781] = QStringLiteral("Open the safety door to lift the alarm");
    t[782] = QStringLiteral("開安全門解除報警");
    t[783] = QStringLiteral("安全ドアを開けてアラーム解除");
    // 196 MSG_ENABLE_DEFECT_ALGORITHM
    t[784] = QStringLiteral("启用缺陷检测算法");
    t[785] = QStringLiteral("Enable the defect detection algorithm");
    t[786] = QStringLiteral("啟用缺陷檢測演算法");
    t[787] = QStringLiteral("欠陥検出アルゴリズムを有効化");
    // 197 MSG_ENABLE_SPOT_ALGORITHM
    t[788] = QStringLiteral("启用斑点检测算法");
    t[789] = QStringLiteral("Enable the spot detection algorithm");
    t[790] = QStringLiteral("啟用斑點檢測演算法");
    t[791] = QStringLiteral("斑点検出アルゴリズムを有効化");
    // 198 MSG_ENABLE_IGNORE_AREA_ALGORITHM
    t[792] = QStringLiteral("启用忽略区域算法");
    t[793] = QStringLiteral("Enable ignore area algorithm");
    t[794] = QStringLiteral("啟用忽略區域演算法");
    t[795] = QStringLiteral("無視領域アルゴリズムを有効化");
    // 199 MSG_ENABLE_MANUAL_LOCATE_AREA
    t[796] = QStringLiteral("启用手动编辑定位区域");
    t[797] = QStringLiteral("Enable manually editing to locate area");
    t[798] = QStringLiteral("啟用手動編輯定位區域");
    t[799] = QStringLiteral("位置決め領域の手動編集を有効化");
    // 200 MSG_SHOW_ALGORITHM_PARAMS
    t[800] = QStringLiteral("显示所有算法参数");
    t[801] = QStringLiteral("Display all the parameters");
    t[802] = QStringLiteral("顯示所有演算法參數");
    t[803] = QStringLiteral("全アルゴリズムパラメータを表示");
    // 201 MSG_SAVE_ALL_AS_TEST_IMAGES
    t[804] = QStringLiteral("全部保存为测试图片");
    t[805] = QStringLiteral("Save all as test images");
    t[806] = QStringLiteral("全部保存為測試圖片");
    t[807] = QStringLiteral("すべてテスト画像として保存");
    // 202 MSG_OK_NG_OUTPUT_PULSES
    t[808] = QStringLiteral("OK和NG输出脉冲");
    t[809] = QStringLiteral("OK and NG output pulses");
    t[810] = QStringLiteral("OK和NG輸出脈衝");
    t[811] = QStringLiteral("OK・NG出力パルス");
    // 203 MSG_INPUT4_USED_FOR
    t[812] = QStringLiteral("输入4用于");
    t[813] = QStringLiteral("Input 4 used for");
    t[814] = QStringLiteral("輸入4用於");
    t[815] = QStringLiteral("入力4の用途");
    // 204 MSG_CONTACT_BREAK
    t[816] = QStringLiteral("  常开");
    t[817] = QStringLiteral("  Break");
    t[818] = QStringLiteral("  常開");
    t[819] = QStringLiteral("  常時開");
    // 205 MSG_ADVANCED_PARAMS_BUTTON
    t[820] = QStringLiteral("高级参数");
    t[821] = QStringLiteral("Advanced Param");
    t[822] = QStringLiteral("高級參數");
    t[823] = QStringLiteral("詳細パラメータ");
    // 206 MSG_OPERATION_RECORD
    t[824] = QStringLiteral("操作记录");
    t[825] = QStringLiteral("Op-Record");
    t[826] = QStringLiteral("操作記錄");
    t[827] = QStringLiteral("操作記録");
    // 207 MSG_OK_IMAGE_RECORD_ITEM
    t[828] = QStringLiteral("OK记录");
    t[829] = QStringLiteral("OK Record");
    t[830] = QStringLiteral("OK記錄");
    t[831] = QStringLiteral("OK記録");
    // 208 MSG_NG_IMAGE_RECORD_ITEM
    t[832] = QStringLiteral("NG记录");
    t[833] = QStringLiteral("NG Record");
    t[834] = QStringLiteral("NG記錄");
    t[835] = QStringLiteral("NG記録");
    // 209 MSG_SHUT_DOWN
    t[836] = QStringLiteral("关机");
    t[837] = QStringLiteral("Shut Down");
    t[838] = QStringLiteral("關機");
    t[839] = QStringLiteral("シャットダウン");
    // 210 MSG_EXIT_SYSTEM
    t[840] = QStringLiteral("退出");
    t[841] = QStringLiteral("Exit");
    t[842] = QStringLiteral("退出");
    t[843] = QStringLiteral("終了");
    // 211 MSG_CONTACT_CLOSE
    t[844] = QStringLiteral("  常闭");
    t[845] = QStringLiteral("  Close");
    t[846] = QStringLiteral("  常閉");
    t[847] = QStringLiteral("  常時閉");
    // 212 MSG_LIVE_TEMPLATE_TOGGLE
    t[848] = QStringLiteral("实时↔模板");
    t[849] = QStringLiteral("Live↔Temp");
    t[850] = QStringLiteral("實時↔範本");
    t[851] = QStringLiteral("ライブ↔テンプレート");
    // 213 MSG_MAX_OFFSET
    t[852] = QStringLiteral("最大偏移");
    t[853] = QStringLiteral("Offset");
    t[854] = QStringLiteral("最大偏移");
    t[855] = QStringLiteral("最大オフセット");
    // 214 MSG_UNIT_MS
    t[856] = QStringLiteral("(单位：毫秒)");
    t[857] = QStringLiteral("(Unit: ms)");
    t[858] = QStringLiteral("(單位：毫秒)");
    t[859] = QStringLiteral("(単位：ms)");
    // 215 MSG_SYSTEM_PARAMS_BUTTON
    t[860] = QStringLiteral("系统参数");
    t[861] = QStringLiteral("System Param");
    t[862] = QStringLiteral("系統參數");
    t[863] = QStringLiteral("システムパラメータ");
    // 216 MSG_OK_RECORDS
    t[864] = QStringLiteral("OK记录");
    t[865] = QStringLiteral("OK Records");
    t[866] = QStringLiteral("OK記錄");
    t[867] = QStringLiteral("OK記録");
    // 217 MSG_NG_RECORDS
    t[868] = QStringLiteral("NG记录");
    t[869] = QStringLiteral("NG Records ");
    t[870] = QStringLiteral("NG記錄");
    t[871] = QStringLiteral("NG記録");
    // 218 MSG_CAMERA_RECORD_CAPTION
    t[872] = QStringLiteral("%1号相机 %2检测 %3共%4张图片 当前为第%5张  %6");
    t[873] = QStringLiteral("camera %1 detection %2 %3  %5 / %4    %6");
    t[874] = QStringLiteral("%1號相機 %2檢測 %3共%4張圖片 當前為第%5張  %6");
    t[875] = QStringLiteral("%1号カメラ%2検出%3合計%4枚写真、現在は%5枚目%6");
    // 219 MSG_DELAY_PARAMS
    t[876] = QStringLiteral("延时参数");
    t[877] = QStringLiteral("Delay");
    t[878] = QStringLiteral("延時參數");
    t[879] = QStringLiteral("遅延パラメータ");
    // 220 MSG_UNIT_SECONDS
    t[880] = QStringLiteral("(单位：秒)");
    t[881] = QStringLiteral("(Unit:s)");
    t[882] = QStringLiteral("(單位：秒)");
    t[883] = QStringLiteral("(単位：秒)");
    // 221 MSG_CAMERA_N_PARAMS
    t[884] = QStringLiteral("相机 %1 参数");
    t[885] = QStringLiteral("Param C%1");
    t[886] = QStringLiteral("相機 %1 參數");
    t[887] = QStringLiteral("カメラ%1");
    // 222 MSG_NG_REDETECT_TIMES
    t[888] = QStringLiteral("NG重检次数");
    t[889] = QStringLiteral("NG Redetect Times");
    t[890] = QStringLiteral("NG重檢次數");
    t[891] = QStringLiteral("NG再検出回数");
    // 223 MSG_TEMPLATE_ITEM
    t[892] = QStringLiteral("模板");
    t[893] = QStringLiteral("Template");
    t[894] = QStringLiteral("範本");
    t[895] = QStringLiteral("テンプレート");
    // 224 MSG_LIVE_IMAGE_ITEM
    t[896] = QStringLiteral("实时图像");
    t[897] = QStringLiteral("Live Image");
    t[898] = QStringLiteral("實時圖像");
    t[899] = QStringLiteral("ライブ画像");
    // 225 MSG_PASSWORD_SETTINGS
    t[900] = QStringLiteral("密码设置");
    t[901] = QStringLiteral("Password Settings");
    t[902] = QStringLiteral("密碼設置");
    t[903] = QStringLiteral("パスワード設定");
    // 226 MSG_NEW_PASSWORD
    t[904] = QStringLiteral("新密码：");
    t[905] = QStringLiteral("New:");
    t[906] = QStringLiteral("新密碼：");
    t[907] = QStringLiteral("新パスワード：");
    // 227 MSG_CONFIRM_PASSWORD
    t[908] = QStringLiteral("确认密码：");
    t[909] = QStringLiteral("Confirm:");
    t[910] = QStringLiteral("確認密碼：");
    t[911] = QStringLiteral("パスワード確認：");
    // 228 MSG_FUNCTION_SETTINGS
    t[912] = QStringLiteral("功能设置");
    t[913] = QStringLiteral("Function Settings");
    t[914] = QStringLiteral("功能設置");
    t[915] = QStringLiteral("機能設定");
    // 229 MSG_ADVANCED_PARAMS_PAGE
    t[916] = QStringLiteral("高级参数");
    t[917] = QStringLiteral("Advanced Param");
    t[918] = QStringLiteral("高級參數");
    t[919] = QStringLiteral("詳細パラメータ");
    // 230 MSG_MAX_IMAGES
    t[920] = QStringLiteral("最大图片数");
    t[921] = QStringLiteral("The Maximum Images");
    t[922] = QStringLiteral("最大圖片數");
    t[923] = QStringLiteral("最大画像数");
    // 231 MSG_ADVANCED_FUNCTION_SETTINGS
    t[924] = QStringLiteral("高级功能设置");
    t[925] = QStringLiteral("Advanced Func Settings");
    t[926] = QStringLiteral("高級功能設置");
    t[927] = QStringLiteral("詳細機能設定");
    // 232 MSG_WARN_NO_ALGORITHM_ENABLED
    t[928] = QStringLiteral("警告：未启用检测算法，\r\n请重新设置！");
    t[929] = QStringLiteral("Warning: Detection algorithm is not \r\n enabled, please reset!");
    t[930] = QStringLiteral("警告：未啟用檢測演算法，\r\n請重新設置！");
    t[931] = QStringLiteral("警告：検出アルゴリズムが有効になっていません。\r\n再設定してください！");
    // 233 MSG_WARN_PRODUCT_DELAY_TOO_LONG
    t[932] = QStringLiteral("警告：成品检测延时\r\n不能大于模具检测延时！");
    t[933] = QStringLiteral("Warning:The product detection delay \r\n can not longer than the mold \r\n detection delay!");
    t[934] = QStringLiteral("警告：成品檢測延時\r\n不能大於模具檢測延時！");
    t[935] = QStringLiteral("警告：製品検出遅延は\r\n金型検出遅延より長くできません！");
    // 234 MSG_CONFIRM_SAVE_SYSTEM_PARAMS
    t[936] = QStringLiteral("是否保存\r\n系统参数？");
    t[937] = QStringLiteral("Whether to save the system \r\n parameter?");
    t[938] = QStringLiteral("是否保存\r\n系統參數？");
    t[939] = QStringLiteral("システムパラメータを\r\n保存しますか？");
    // 235 MSG_REC_SYSTEM_PARAMS_MODIFIED
    t[940] = QStringLiteral("修改了系统参数");
    t[941] = QStringLiteral("Modify the system parameters");
    t[942] = QStringLiteral("修改了系統參數");
    t[943] = QStringLiteral("システムパラメータを変更しました");
    // 236 MSG_REC_DETECTION_DELAY_CHANGED
    t[944] = QStringLiteral("，%1延时从%2改为%3");
    t[945] = QStringLiteral(", The time delay for detection %1is changed from %2 to %3");
    t[946] = QStringLiteral("，%1延時從%2改為%3");
    t[947] = QStringLiteral("、%1遅延を%2から%3に変更");
    // 237 MSG_REC_EXPOSURE_CHANGED
    t[948] = QStringLiteral("，%1号相机曝光时间从%2改为%3");
    t[949] = QStringLiteral(", The exposure time of camera %1is changed from %2 to %3 ");
    t[950] = QStringLiteral("，%1號相機曝光時間從%2改為%3");
    t[951] = QStringLiteral("、%1号カメラの露光時間を%2から%3に変更する");
    // 238 MSG_REC_GAIN_CHANGED
    t[952] = QStringLiteral("，%1号相机增益从%2改为%3");
    t[953] = QStringLiteral(", The gain of camera %1 is changed from %2 to %3");
    t[954] = QStringLiteral("，%1號相機增益從%2改為%3");
    t[955] = QStringLiteral("、%1号カメラのゲインが%2から%3に変更する");
    // 239 MSG_REC_REDETECT_TIMES_CHANGED
    t[956] = QStringLiteral("，%1检测自动重检次数从%2改为%3");
    t[957] = QStringLiteral(", The automatic redetecting times for detection %1 is changed from %2 to %3");
    t[958] = QStringLiteral("，%1檢測自動重檢次數從%2改為%3");
    t[959] = QStringLiteral("、%1検出の自動再検査回数が%2から%3に変更する");
    // 240 MSG_REC_VALUE_CHANGED_TO
    t[960] = QStringLiteral("，%1 改为");
    t[961] = QStringLiteral(", %1 is changed to ");
    t[962] = QStringLiteral("，%1 改為");
    t[963] = QStringLiteral("%1を（）に変更");
    // 241 MSG_CLARITY
    t[964] = QStringLiteral("清晰度");
    t[965] = QStringLiteral("Clarity");
    t[966] = QStringLiteral("清晰度");
    t[967] = QStringLiteral("シャープネス");
    // 242 MSG_TRUTH
    t[968] = QStringLiteral("真实度");
    t[969] = QStringLiteral("Truth");
    t[970] = QStringLiteral("真實度");
    t[971] = QStringLiteral("リアル度");
    // 243 MSG_SCREEN_OFF
    t[972] = QStringLiteral("关屏");
    t[973] = QStringLiteral("Scr Off");
    t[974] = QStringLiteral("關屏");
    t[975] = QStringLiteral("画面オフ");
    // 244 MSG_CAPTURE_SPEED
    t[976] = QStringLiteral("采集速度");
    t[977] = QStringLiteral("Speed");
    t[978] = QStringLiteral("採集速度");
    t[979] = QStringLiteral("撮像速度");
    // 245 MSG_REC_VALUE_CHANGED
    t[980] = QStringLiteral("，%1从%2改为%3");
    t[981] = QStringLiteral(", %1 is changed from %2 to %3");
    t[982] = QStringLiteral("，%1從%2改為%3");
    t[983] = QStringLiteral("、%1を%2から%3に変更する");
    // 246 MSG_REC_CLARITY_CHANGED
    t[984] = QStringLiteral("，%1号相机清晰度从%2改为%3");
    t[985] = QStringLiteral(", the clarity of camera %1 is changed from %2 to %3 ");
    t[986] = QStringLiteral("，%1號相機清晰度從%2改為%3");
    t[987] = QStringLiteral("、%1号カメラシャープネスを%2から%3に変更する");
    // 247 MSG_REC_TRUTH_CHANGED
    t[988] = QStringLiteral("，%1号相机真实度从%2改为%3");
    t[989] = QStringLiteral(", the truth of camera %1 is changed from %2 to %3");
    t[990] = QStringLiteral("，%1號相機真實度從%2改為%3");
    t[991] = QStringLiteral("、%1号カメラのリアル程度を%2から%3に変更する");
    // 248 MSG_CAMERAS_RECOVERED
    t[992] = QStringLiteral("相机已恢复，请重新检测！");
    t[993] = QStringLiteral("Cameras recovery, please re-detect!");
    t[994] = QStringLiteral("相機已恢復，請重新檢測！");
    t[995] = QStringLiteral("カメラが復旧しました。再検出してください！");
    // 249 MSG_REC_PASSWORD_MODIFIED
    t[996] = QStringLiteral("，密码已被修改");
    t[997] = QStringLiteral(", the password has been modified");
    t[998] = QStringLiteral("，密碼已被修改");
    t[999] = QStringLiteral("、パスワードが変更されました");
    // 250 MSG_ACTIVE
    t[1000] = QStringLiteral("有效");
    t[1001] = QStringLiteral("active");
    t[1002] = QStringLiteral("有效");
    t[1003] = QStringLiteral("有効");
    // 251 MSG_INACTIVE
    t[1004] = QStringLiteral("无效");
    t[1005] = QStringLiteral("deactive");
    t[1006] = QStringLiteral("無效");
    t[1007] = QStringLiteral("無効");
    // 252 MSG_PROHIBIT_CLAMP
    t[1008] = QStringLiteral("禁止合模");
    t[1009] = QStringLiteral("Prohibit to clamp");
    t[1010] = QStringLiteral("禁止合模");
    t[1011] = QStringLiteral("型締め禁止");
    // 253 MSG_ALLOW_CLAMP
    t[1012] = QStringLiteral("允许合模");
    t[1013] = QStringLiteral("Allow to clamp");
    t[1014] = QStringLiteral("允許合模");
    t[1015] = QStringLiteral("型締め許可");
    // 254 MSG_SHOW_FACTORY_PARAMS
    t[1016] = QStringLiteral("显示厂家参数");
    t[1017] = QStringLiteral("Display factory param");
    t[1018] = QStringLiteral("顯示廠家參數");
    t[1019] = QStringLiteral("メーカーパラメータを表示");
    // 255 MSG_REC_COUNT_CLEARED
    t[1020] = QStringLiteral("检测计数已被清零");
    t[1021] = QStringLiteral("The count has been cleared");
    t[1022] = QStringLiteral("檢測計數已被清零");
    t[1023] = QStringLiteral("検出カウントがクリアされました");
    // 256 MSG_SCREEN_ALARM
    t[1024] = QStringLiteral("启用屏幕报警");
    t[1025] = QStringLiteral("Enable Screen Sound");
    t[1026] = QStringLiteral("啟用螢幕報警");
    t[1027] = QStringLiteral("画面アラームを有効化");
    // 257 MSG_TOUCH_PARAMS_REPAIRED
    t[1028] = QStringLiteral("触摸屏参数异常，系统已自动修复！\r\n请重启！");
    t[1029] = QStringLiteral("The touch screen parameter is abnormal \r\nand the system is automatically\r\n repaired! Please reboot!");
    t[1030] = QStringLiteral("觸控式螢幕參數異常，系統已自動修復！\r\n請重啟！");
    t[1031] = QStringLiteral("タッチパネルのパラメータが異常のため、\r\nシステムが自動修復しました！\r\n再起動してください！");
    // 258 MSG_WARN_MAX_TEMPLATES_ONE
    t[1032] = QStringLiteral("警告：最大模板数为1，\r\n操作失败！");
    t[1033] = QStringLiteral("Warning: The maximum template \r\n number is 1, operation failed!");
    t[1034] = QStringLiteral("警告：最大範本數為1，\r\n操作失敗！");
    t[1035] = QStringLiteral("警告：テンプレートの最大数は1です。\r\n操作に失敗しました！");
    // 259 MSG_INPUT_OUTPUT_SETTINGS
    t[1036] = QStringLiteral("输入输出设置");
    t[1037] = QStringLiteral("Input Output Settings");
    t[1038] = QStringLiteral("輸入輸出設置");
    t[1039] = QStringLiteral("入出力設定");
    // 260 MSG_CAMERA_PARAMS_PAGE
    t[1040] = QStringLiteral("相机参数");
    t[1041] = QStringLiteral("Camera param");
    t[1042] = QStringLiteral("相機參數");
    t[1043] = QStringLiteral("カメラパラメータ");
    // 261 MSG_PARAM_GROUP_SETTINGS
    t[1044] = QStringLiteral("参数组");
    t[1045] = QStringLiteral("Parameter Group");
    t[1046] = QStringLiteral("參數組");
    t[1047] = QStringLiteral("パラメータグループ");
    // 262 MSG_NETWORK_PARAMS
    t[1048] = QStringLiteral("网络参数");
    t[1049] = QStringLiteral("Network Param");
    t[1050] = QStringLiteral("網路參數");
    t[1051] = QStringLiteral("ネットワークパラメータ");
    // 263 MSG_PRODUCT
    t[1052] = QStringLiteral("成品");
    t[1053] = QStringLiteral("Prod");
    t[1054] = QStringLiteral("成品");
    t[1055] = QStringLiteral("製品");
    // 264 MSG_MOLD
    t[1056] = QStringLiteral("模具");
    t[1057] = QStringLiteral("Mold");
    t[1058] = QStringLiteral("模具");
    t[1059] = QStringLiteral("金型");
    // 265 MSG_SAFETY_DOOR_TRIGGER
    t[1060] = QStringLiteral("安全门触发检测");
    t[1061] = QStringLiteral("Safety door trigger detection");
    t[1062] = QStringLiteral("安全門觸發檢測");
    t[1063] = QStringLiteral("安全ドアで検出トリガー");
    // 266 MSG_INPUT_OUTPUT
    t[1064] = QStringLiteral("输入输出");
    t[1065] = QStringLiteral("Input output");
    t[1066] = QStringLiteral("輸入輸出");
    t[1067] = QStringLiteral("入出力");
    // 267 MSG_SYSTEM_PARAMS_PAGE
    t[1068] = QStringLiteral("系统参数");
    t[1069] = QStringLiteral("System Param");
    t[1070] = QStringLiteral("系統參數");
    t[1071] = QStringLiteral("システムパラメータ");
    // 268 MSG_CHECK_TEMPLATE_QUESTION
    t[1072] = QStringLiteral("是否检查模板");
    t[1073] = QStringLiteral("Whether to check the template");
    t[1074] = QStringLiteral("是否檢查範本");
    t[1075] = QStringLiteral("テンプレートを確認するか");
    // 269 MSG_IO_PORT
    t[1076] = QStringLiteral("IO端口");
    t[1077] = QStringLiteral("IO Port");
    t[1078] = QStringLiteral("IO埠");
    t[1079] = QStringLiteral("IOポート");
    // 270 MSG_COLOR_CAMERA
    t[1080] = QStringLiteral("彩色相机代替黑白相机");
    t[1081] = QStringLiteral("Color camera instead of monochrome");
    t[1082] = QStringLiteral("彩色相機代替黑白相機");
    t[1083] = QStringLiteral("モノクロの代わりにカラーカメラ");
    // 271 MSG_GRAY_CHANNEL
    t[1084] = QStringLiteral("灰度通道代替彩色");
    t[1085] = QStringLiteral("Gray channel instead of color");
    t[1086] = QStringLiteral("灰度通道代替彩色");
    t[1087] = QStringLiteral("カラーの代わりにグレーチャンネル");
    // 272 MSG_SHOW_MANUAL_SNAPSHOT
    t[1088] = QStringLiteral("显示手动抓拍");
    t[1089] = QStringLiteral("Display manual snapshot");
    t[1090] = QStringLiteral("顯示手動抓拍");
    t[1091] = QStringLiteral("手動撮影を表示");
    // 273 MSG_OUTPUT1_INITIAL_STATE
    t[1092] = QStringLiteral("输出1初始状态");
    t[1093] = QStringLiteral("Output 1 initial state");
    t[1094] = QStringLiteral("輸出1初始狀態");
    t[1095] = QStringLiteral("出力1初期状態");
    // 274 MSG_OUTPUT2_INITIAL_STATE
    t[1096] = QStringLiteral("输出2初始状态");
    t[1097] = QStringLiteral("Output 2 initial state");
    t[1098] = QStringLiteral("輸出2初始狀態");
    t[1099] = QStringLiteral("出力2初期状態");
    // 275 MSG_ALARM_INITIAL_STATE
    t[1100] = QStringLiteral("报警初始状态");
    t[1101] = QStringLiteral("Alarm initial state");
    t[1102] = QStringLiteral("報警初始狀態");
    t[1103] = QStringLiteral("アラーム初期状態");
    // 276 MSG_NOTE_MAX_IMAGES_NEED_RESTART
    t[1104] = QStringLiteral("注意：修改最大模板数或记录图片数\r\n需重启后生效！");
    t[1105] = QStringLiteral("Note: The change of maximum number\r\nof template or record picture need\r\nto restart to take effect!");
    t[1106] = QStringLiteral("注意：修改最大範本數或記錄圖片數\r\n需重啟後生效！");
    t[1107] = QStringLiteral("注意：テンプレートまたは記録画像の最大数の変更は\r\n再起動後に有効になります！");
    // 277 MSG_NOTE_PARAMS_NEED_RESTART
    t[1108] = QStringLiteral("注意：参数修改\r\n需重启后生效！");
    t[1109] = QStringLiteral("Note: The modification of parameter\r\n need to restart to take effect!");
    t[1110] = QStringLiteral("注意：參數修改\r\n需重啟後生效！");
    t[1111] = QStringLiteral("注意：パラメータの変更は\r\n再起動後に有効になります！");
    // 278 MSG_WARN_PASSWORD_EMPTY
    t[1112] = QStringLiteral("警告：密码为空，\r\n请确认输入！");
    t[1113] = QStringLiteral("Warning: Password is empty, \r\n please confirm the input!");
    t[1114] = QStringLiteral("警告：密碼為空，\r\n請確認輸入！");
    t[1115] = QStringLiteral("警告：パスワードが空です。\r\n入力を確認してください！");
    // 279 MSG_PASSWORD_CHANGED
    t[1116] = QStringLiteral("密码已修改！");
    t[1117] = QStringLiteral("Password is changed!");
    t[1118] = QStringLiteral("密碼已修改！");
    t[1119] = QStringLiteral("パスワードが変更されました！");
    // 280 MSG_PASSWORDS_DIFFER
    t[1120] = QStringLiteral("两次密码不一致，\r\n请重新输入！");
    t[1121] = QStringLiteral("Two password is not consistent, \r\n please input again!");
    t[1122] = QStringLiteral("兩次密碼不一致，\r\n請重新輸入！");
    t[1123] = QStringLiteral("2回のパスワードが一致しません。\r\n再入力してください！");
    // 281 MSG_OUTPUT4_INITIAL_STATE
    t[1124] = QStringLiteral("输出4初始状态");
    t[1125] = QStringLiteral("Output 4 initial state");
    t[1126] = QStringLiteral("輸出4初始狀態");
    t[1127] = QStringLiteral("出力4初期状態");
    // 282 MSG_PARAM_GROUP_NAME_EMPTY
    t[1128] = QStringLiteral("参数组名称为空，\r\n请确认输入！");
    t[1129] = QStringLiteral("The parameter group name is empty, \r\n please confirm the input!");
    t[1130] = QStringLiteral("參數組名稱為空，\r\n請確認輸入！");
    t[1131] = QStringLiteral("パラメータグループ名が空です。\r\n入力を確認してください！");
    // 283 MSG_CONFIRM_PARAM_GROUP_BACKUP
    t[1132] = QStringLiteral("确定备份\r\n参数组？");
    t[1133] = QStringLiteral("Be sure to set up a \r\nparameter group backup?");
    t[1134] = QStringLiteral("確定備份\r\n參數組？");
    t[1135] = QStringLiteral("パラメータグループを\r\nバックアップしますか？");
    // 284 MSG_PARAM_GROUP_NAME_EXISTS
    t[1136] = QStringLiteral("参数组名称已存在，\r\n是否覆盖？");
    t[1137] = QStringLiteral("Parameter group name already exists, \r\n do you want to cover?");
    t[1138] = QStringLiteral("參數組名稱已存在，\r\n是否覆蓋？");
    t[1139] = QStringLiteral("パラメータグループ名は既に存在します。\r\n上書きしますか？");
    // 285 MSG_CONFIRM_PARAM_GROUP_RESTORE
    t[1140] = QStringLiteral("确定还原此参数组\r\n并重启？");
    t[1141] = QStringLiteral("Be sure to restore this parameter group \r\n and restart?");
    t[1142] = QStringLiteral("確定還原此參數組\r\n並重啟？");
    t[1143] = QStringLiteral("このパラメータグループを復元して\r\n再起動しますか？");
    // 286 MSG_REC_PARAM_GROUP_RESTORED
    t[1144] = QStringLiteral("参数组还原为%1");
    t[1145] = QStringLiteral("Restore the parameter group to %1");
    t[1146] = QStringLiteral("參數組還原為%1");
    t[1147] = QStringLiteral("パラメータグループが%1に復元しました");
    // 287 MSG_CONFIRM_PARAM_GROUP_DELETE
    t[1148] = QStringLiteral("确定删除\r\n此参数组？");
    t[1149] = QStringLiteral("Be sure to delete this parameter \r\n group?");
    t[1150] = QStringLiteral("確定刪除\r\n此參數組？");
    t[1151] = QStringLiteral("このパラメータグループを\r\n削除しますか？");
    // 288 MSG_RECORD_TIME_COLUMN
    t[1152] = QStringLiteral("操作时间");
    t[1153] = QStringLiteral("Time");
    t[1154] = QStringLiteral("操作時間");
    t[1155] = QStringLiteral("操作時間");
    // 289 MSG_RECORD_USER_COLUMN
    t[1156] = QStringLiteral("用户级别");
    t[1157] = QStringLiteral("User");
    t[1158] = QStringLiteral("用戶級別");
    t[1159] = QStringLiteral("ユーザーレベル");
    // 290 MSG_RECORD_CONTENT_COLUMN
    t[1160] = QStringLiteral("操作内容");
    t[1161] = QStringLiteral("Operation content");
    t[1162] = QStringLiteral("操作內容");
    t[1163] = QStringLiteral("操作内容");
    // 291 MSG_CONFIRM_POWER_OFF
    t[1164] = QStringLiteral("确定关闭电源？");
    t[1165] = QStringLiteral("Be sure to turn off the power?");
    t[1166] = QStringLiteral("確定關閉電源？");
    t[1167] = QStringLiteral("電源を切りますか？");
    // 292 MSG_REC_POWER_OFF_MANUALLY
    t[1168] = QStringLiteral("手动关闭电源");
    t[1169] = QStringLiteral("Turning the power off Manually ");
    t[1170] = QStringLiteral("手動關閉電源");
    t[1171] = QStringLiteral("手動で電源を切る");
    // 293 MSG_CONFIRM_RESTART_SYSTEM
    t[1172] = QStringLiteral("是否重启系统？");
    t[1173] = QStringLiteral("Whether to restart the system?");
    t[1174] = QStringLiteral("是否重啟系統？");
    t[1175] = QStringLiteral("システムを再起動しますか？");
    // 294 MSG_CONFIRM_EXIT_MONITOR
    t[1176] = QStringLiteral("确定退出监视系统？");
    t[1177] = QStringLiteral("Be sure to exit the monitor system? ");
    t[1178] = QStringLiteral("確定退出監視系統？");
    t[1179] = QStringLiteral("監視システムを終了しますか？");
    // 295 MSG_REC_EXIT_MONITOR_MANUALLY
    t[1180] = QStringLiteral("手动退出监视系统");
    t[1181] = QStringLiteral("Exiting monitor system Manually");
    t[1182] = QStringLiteral("手動退出監視系統");
    t[1183] = QStringLiteral("監視システムを手動で終了する");
    // 296 MSG_CLICK_OK_TO_EXIT
    t[1184] = QStringLiteral("请点击\"确定\"退出！");
    t[1185] = QStringLiteral("Please click on \"OK\" to exit!");
    t[1186] = QStringLiteral("請點擊\"確定\"退出！");
    t[1187] = QStringLiteral("\"確定\"をクリックして終了してください！");
    // 297 MSG_CONFIRM_CLEAR_OPERATION_RECORD
    t[1188] = QStringLiteral("确定清除\r\n系统操作记录？");
    t[1189] = QStringLiteral("Be sure to clear the \r\nsystem operation record?");
    t[1190] = QStringLiteral("確定清除\r\n系統操作記錄？");
    t[1191] = QStringLiteral("システム操作記録を\r\nクリアしますか？");
    // 298 MSG_REC_OPERATION_RECORD_CLEARED
    t[1192] = QStringLiteral("手动清除系统操作记录");
    t[1193] = QStringLiteral("Clear system operation record Manually");
    t[1194] = QStringLiteral("手動清除系統操作記錄");
    t[1195] = QStringLiteral("システムの操作記録を手動でクリアする");
    // 299 MSG_FULL_DISPLAY
    t[1196] = QStringLiteral("完整显示");
    t[1197] = QStringLiteral("Full View");
    t[1198] = QStringLiteral("完整顯示");
    t[1199] = QStringLiteral("完全表示");
    // 300 MSG_SIMPLE_DISPLAY
    t[1200] = QStringLiteral("简洁显示");
    t[1201] = QStringLiteral("Simple View");
    t[1202] = QStringLiteral("簡潔顯示");
    t[1203] = QStringLiteral("簡易表示");
    // 301 MSG_SIGNAL_MOLD_OPEN
    t[1204] = QStringLiteral("开模");
    t[1205] = QStringLiteral("Open");
    t[1206] = QStringLiteral("開模");
    t[1207] = QStringLiteral("型開");
    // 302 MSG_SIGNAL_SAFETY_DOOR
    t[1208] = QStringLiteral("安全门");
    t[1209] = QStringLiteral("Safety");
    t[1210] = QStringLiteral("安全門");
    t[1211] = QStringLiteral("安全ドア");
    // 303 MSG_SIGNAL_EJECTOR_BACK
    t[1212] = QStringLiteral("顶退");
    t[1213] = QStringLiteral("Back");
    t[1214] = QStringLiteral("頂退");
    t[1215] = QStringLiteral("エジェクタ後退");
    // 304 MSG_SIGNAL_RESERVED
    t[1216] = QStringLiteral("保留");
    t[1217] = QStringLiteral("RSV");
    t[1218] = QStringLiteral("保留");
    t[1219] = QStringLiteral("予備");
    // 305 MSG_SIGNAL_CLAMP
    t[1220] = QStringLiteral("合模");
    t[1221] = QStringLiteral("Clmp");
    t[1222] = QStringLiteral("合模");
    t[1223] = QStringLiteral("型締め");
    // 306 MSG_SIGNAL_EJECTOR
    t[1224] = QStringLiteral("顶针");
    t[1225] = QStringLiteral("Thim");
    t[1226] = QStringLiteral("頂針");
    t[1227] = QStringLiteral("エジェクタ");
    // 307 MSG_SIGNAL_ALARM
    t[1228] = QStringLiteral("报警");
    t[1229] = QStringLiteral("Alrm");
    t[1230] = QStringLiteral("報警");
    t[1231] = QStringLiteral("アラーム");
    // 308 MSG_LOGGED_IN
    t[1232] = QStringLiteral("已登录");
    t[1233] = QStringLiteral("Logged");
    t[1234] = QStringLiteral("已登入");
    t[1235] = QStringLiteral("ログイン済");
    // 309 MSG_NOTE_HARDWARE_CHANGE_RESTART
    t[1236] = QStringLiteral("注意：修改IO端口、彩色相机、\r\n灰度通道或镜头优化需重启后生效！");
    t[1237] = QStringLiteral("Note: The change of IO Port or Color\r\ncamera or Gray channel or Lens Optimi-\r\nzation need to restart to take effect!");
    t[1238] = QStringLiteral("注意：修改IO埠、彩色相機、\r\n灰度通道或鏡頭優化需重啟後生效！");
    t[1239] = QStringLiteral("注意：IOポート、カラーカメラ、グレーチャンネル、\r\nレンズ最適化の変更は再起動後に有効になります！");
    // 310 MSG_STATE_RESAMPLING
    t[1240] = QStringLiteral("重新采样中");
    t[1241] = QStringLiteral("resampling");
    t[1242] = QStringLiteral("重新採樣中");
    t[1243] = QStringLiteral("再サンプリング中");
    // 311 MSG_STATE_STOPPED
    t[1244] = QStringLiteral("已停止");
    t[1245] = QStringLiteral("stopping");
    t[1246] = QStringLiteral("已停止");
    t[1247] = QStringLiteral("停止中");
    // 312 MSG_STATE_DETECTING
    t[1248] = QStringLiteral("检测中");
    t[1249] = QStringLiteral("detecting");
    t[1250] = QStringLiteral("檢測中");
    t[1251] = QStringLiteral("検出中");
    // 313 MSG_CAMERA_TITLE
    t[1252] = QStringLiteral("%1号相机 %2 %3");
    t[1253] = QStringLiteral("Cam %1 %2 %3");
    t[1254] = QStringLiteral("%1號相機 %2 %3");
    t[1255] = QStringLiteral("%1号カメラ%2%3");
    // 314 MSG_RECENT_NG_PAGE
    t[1256] = QStringLiteral("%1最近NG %2 / %3");
    t[1257] = QStringLiteral("Lately %1 NG %2 / %3");
    t[1258] = QStringLiteral("%1最近NG %2 / %3");
    t[1259] = QStringLiteral("%1最近のNG%2 /%3");
    // 315 MSG_TEMPLATE_PAGE
    t[1260] = QStringLiteral("模板数 %1 / %2     %3");
    t[1261] = QStringLiteral("Templates %1 / %2     %3");
    t[1262] = QStringLiteral("範本數 %1 / %2     %3");
    t[1263] = QStringLiteral("テンプレート数%1 /%2%3");
    // 316 MSG_CAMERA_COUNTERS
    t[1264] = QStringLiteral("NG数 %1 / 总数 %2      帧率 %3");
    t[1265] = QStringLiteral("NG %1 / Total %2      FPS %3");
    t[1266] = QStringLiteral("NG數 %1 / 總數 %2      幀率 %3");
    t[1267] = QStringLiteral("NG数%1 /合計%2フレームレート%3");
    // 317 MSG_LANGUAGE_NAME
    t[1268] = QStringLiteral("简体中文");
    t[1269] = QStringLiteral("English");
    t[1270] = QStringLiteral("繁體中文");
    t[1271] = QStringLiteral("日本語");
    // 318 MSG_CONFIRM_SWITCH_LANGUAGE
    t[1272] = QStringLiteral("切换语言并重启？");
    t[1273] = QStringLiteral("Switch language then restart?");
    t[1274] = QStringLiteral("切換語言並重啟？");
    t[1275] = QStringLiteral("言語を切り替えて再起動しますか？");
    // 319 MSG_SWITCH_LANGUAGE_RESTART
    t[1276] = QStringLiteral("切换语言并重启");
    t[1277] = QStringLiteral("Switch language then restart");
    t[1278] = QStringLiteral("切換語言並重啟");
    t[1279] = QStringLiteral("言語を切り替えて再起動する");
    // 320 MSG_USB_DISK_NOT_FOUND
    t[1280] = QStringLiteral("找不到U盘，是否插入U盘重试？");
    t[1281] = QStringLiteral("There is not U disk, whether to \r\n insert one then try again?");
    t[1282] = QStringLiteral("找不到U盤，是否插入U盤重試？");
    t[1283] = QStringLiteral("Uディスクが見つかりません。\nUディスクを挿入して再試行してください");
    // 323 MSG_CONFIRM_UPDATE_PROGRAM
    t[1292] = QStringLiteral("是否更新程序？");
    t[1293] = QStringLiteral("Whether to update the program?");
    t[1294] = QStringLiteral("是否更新程式？");
    t[1295] = QStringLiteral("プログラムを更新しますか？");
    // 324 MSG_CONFIRM_EXPORT_DATA
    t[1296] = QStringLiteral("是否导出数据？");
    t[1297] = QStringLiteral("Whether to export data?");
    t[1298] = QStringLiteral("是否匯出資料？");
    t[1299] = QStringLiteral("データをエクスポートしますか？");
    // 325 MSG_UPDATE_PROGRAM
    t[1300] = QStringLiteral("更新程序");
    t[1301] = QStringLiteral("Update PG");
    t[1302] = QStringLiteral("更新程式");
    t[1303] = QStringLiteral("プログラム更新");
    // 326 MSG_EXPORT_DATA
    t[1304] = QStringLiteral("导出数据");
    t[1305] = QStringLiteral("Export DT");
    t[1306] = QStringLiteral("匯出資料");
    t[1307] = QStringLiteral("データ出力");
    // 327 MSG_ENABLE_NETWORK
    t[1308] = QStringLiteral("启用网络");
    t[1309] = QStringLiteral("Enable Network");
    t[1310] = QStringLiteral("啟用網路");
    t[1311] = QStringLiteral("ネットワーク有効");
    // 328 MSG_NETWORK_SETTINGS
    t[1312] = QStringLiteral("网络设置");
    t[1313] = QStringLiteral("Network Settings");
    t[1314] = QStringLiteral("網路設置");
    t[1315] = QStringLiteral("ネットワーク設定");
    // 329 MSG_IP_ADDRESS
    t[1316] = QStringLiteral("IP地址");
    t[1317] = QStringLiteral("IP");
    t[1318] = QStringLiteral("IP位址");
    t[1319] = QStringLiteral("IPアドレス");
    // 330 MSG_SUBNET_MASK
    t[1320] = QStringLiteral("子网掩码");
    t[1321] = QStringLiteral("Mask");
    t[1322] = QStringLiteral("子網路遮罩");
    t[1323] = QStringLiteral("サブネットマスク");
    // 331 MSG_GATEWAY
    t[1324] = QStringLiteral("网关");
    t[1325] = QStringLiteral("Gateway");
    t[1326] = QStringLiteral("閘道");
    t[1327] = QStringLiteral("ゲートウェイ");
    // 332 MSG_REC_CAMERA_LOST_COUNT
    t[1328] = QStringLiteral("%1号相机第%2次掉线, %3");
    t[1329] = QStringLiteral("The %1th Camera Lost, %2");
    t[1330] = QStringLiteral("第%1次丟失相機, %2");
    t[1331] = QStringLiteral("第%1回目のカメラがありません、%2");
    // 333 MSG_SAME_FILTER_SIZE_MAX_AREA
    t[1332] = QStringLiteral("过滤尺寸与最大面积相同");
    t[1333] = QStringLiteral("Use the same filter Size and Max Area");
    t[1334] = QStringLiteral("過濾尺寸與最大面積相同");
    t[1335] = QStringLiteral("フィルターサイズと最大面積を同じにする");
    // 334 MSG_OUTPUT4_USED_FOR
    t[1336] = QStringLiteral("输出4用于");
    t[1337] = QStringLiteral("Output 4 used for");
    t[1338] = QStringLiteral("輸出4用於");
    t[1339] = QStringLiteral("出力4の用途");
    // 335 MSG_WARN_NO_INPUT_SIGNAL
    t[1340] = QStringLiteral("警告：长时间没有输入信号！");
    t[1341] = QStringLiteral("Warnning: No Input Signal");
    t[1342] = QStringLiteral("警告：長時間沒有輸入信號！");
    t[1343] = QStringLiteral("警告：長い間入力信号がありません");
    // 336 MSG_INPUT_TIMEOUT
    t[1344] = QStringLiteral("输入超时");
    t[1345] = QStringLiteral("I-Time");
    t[1346] = QStringLiteral("輸入超時");
    t[1347] = QStringLiteral("入力タイムアウト");
    // 337 MSG_NO_LENS_OPTIMIZATION
    t[1348] = QStringLiteral("不做镜头优化");
    t[1349] = QStringLiteral("No lens optimization");
    t[1350] = QStringLiteral("不做鏡頭優化");
    t[1351] = QStringLiteral("レンズ最適化なし");
    // 338 MSG_REDETECT_SWITCH_TO_MOLD
    t[1352] = QStringLiteral("重检切换为模具检测");
    t[1353] = QStringLiteral("Re-detect switch to mold detection");
    t[1354] = QStringLiteral("重檢切換為模具檢測");
    t[1355] = QStringLiteral("再検出時に金型検出へ切替");
    // 339 MSG_PREVIOUS_STEP
    t[1356] = QStringLiteral("上一步");
    t[1357] = QStringLiteral("pre step");
    t[1358] = QStringLiteral("上一步");
    t[1359] = QStringLiteral("前へ");
    // 340 MSG_NEXT_STEP
    t[1360] = QStringLiteral("下一步");
    t[1361] = QStringLiteral("next step");
    t[1362] = QStringLiteral("下一步");
    t[1363] = QStringLiteral("次へ");
    // 341 MSG_ADD_TEMPLATE_PASSWORD_PROTECTION
    t[1364] = QStringLiteral("添加模板密码保护");
    t[1365] = QStringLiteral("Add to template password protection");
    t[1366] = QStringLiteral("添加範本密碼保護");
    t[1367] = QStringLiteral("テンプレート追加のパスワード保護");
    // 342 MSG_IGNORE_ALARM_POINT_PASSWORD_PROTECTION
    t[1368] = QStringLiteral("忽略警报点密码保护");
    t[1369] = QStringLiteral("Ignore alarm point password protection");
    t[1370] = QStringLiteral("忽略警報點密碼保護");
    t[1371] = QStringLiteral("アラームポイント無視のパスワード保護");
    // 343 MSG_BEGINNER_MODE
    t[1372] = QStringLiteral("新手模式");
    t[1373] = QStringLiteral("Beginner Mode");
    t[1374] = QStringLiteral("新手模式");
    t[1375] = QStringLiteral("初心者モード");
    // 344 MSG_WAIT_FOR_TRIGGER
    t[1376] = QStringLiteral("等待触发");
    t[1377] = QStringLiteral("Wait for trigger");
    t[1378] = QStringLiteral("等待觸發");
    t[1379] = QStringLiteral("トリガー待ち");
    // 345 MSG_SET_DELAY
    t[1380] = QStringLiteral("设置延时");
    t[1381] = QStringLiteral("delay” setting");
    t[1382] = QStringLiteral("設置延時");
    t[1383] = QStringLiteral("遅延設定");
    // 346 MSG_PRODUCT_TEMPLATE
    t[1384] = QStringLiteral("成品模板");
    t[1385] = QStringLiteral("product template");
    t[1386] = QStringLiteral("成品範本");
    t[1387] = QStringLiteral("製品テンプレート");
    // 347 MSG_MOLD_TEMPLATE
    t[1388] = QStringLiteral("模具模板");
    t[1389] = QStringLiteral("Mold template");
    t[1390] = QStringLiteral("模具範本");
    t[1391] = QStringLiteral("金型テンプレート");
    // 348 MSG_EXIT
    t[1392] = QStringLiteral("退出");
    t[1393] = QStringLiteral("Exit");
    t[1394] = QStringLiteral("退出");
    t[1395] = QStringLiteral("終了");
    // 349 MSG_CAMERA_ONE
    t[1396] = QStringLiteral("一号相机");
    t[1397] = QStringLiteral("Camera One");
    t[1398] = QStringLiteral("一號相機");
    t[1399] = QStringLiteral("カメラ1");
    // 350 MSG_CAMERA_TWO
    t[1400] = QStringLiteral("二号相机");
    t[1401] = QStringLiteral("Camera Two");
    t[1402] = QStringLiteral("二號相機");
    t[1403] = QStringLiteral("カメラ2");
    // 351 MSG_CAMERA_THREE
    t[1404] = QStringLiteral("三号相机");
    t[1405] = QStringLiteral("Camera Three");
    t[1406] = QStringLiteral("三號相機");
    t[1407] = QStringLiteral("カメラ3");
    // 352 MSG_CAMERA_FOUR
    t[1408] = QStringLiteral("四号相机");
    t[1409] = QStringLiteral("Camera Four");
    t[1410] = QStringLiteral("四號相機");
    t[1411] = QStringLiteral("カメラ4");
    // 353 MSG_MULTI_CAMERA
    t[1412] = QStringLiteral("多相机");
    t[1413] = QStringLiteral("Multi camera");
    t[1414] = QStringLiteral("多相機");
    t[1415] = QStringLiteral("マルチカメラ");
    // 354 MSG_CONFIRM_AUTO_GENERATE_AREA
    t[1416] = QStringLiteral("是否自动\r\n生成区域？");
    t[1417] = QStringLiteral("Need to generate an area \r\n automatically?");
    t[1418] = QStringLiteral("是否自動\r\n生成區域？");
    t[1419] = QStringLiteral("領域を自動で\r\n生成しますか？");
    // 355 MSG_CONFIRM_SAMPLING_DONE
    t[1420] = QStringLiteral("确定采样\r\n已成功？");
    t[1421] = QStringLiteral("Be sure that the sample has  \r\n been successful?");
    t[1422] = QStringLiteral("確定採樣\r\n已成功？");
    t[1423] = QStringLiteral("サンプリングが成功したことを\r\n確認しましたか？");
    // 356 MSG_PASSWORD_LABEL
    t[1424] = QStringLiteral("密码");
    t[1425] = QStringLiteral("PWD");
    t[1426] = QStringLiteral("密碼");
    t[1427] = QStringLiteral("パスワード");
    // 357 MSG_WRONG_PASSWORD
    t[1428] = QStringLiteral("密码错误，请重新输入！");
    t[1429] = QStringLiteral("The password is wrong");
    t[1430] = QStringLiteral("密碼錯誤，請重新輸入！");
    t[1431] = QStringLiteral("パスワードが間違っています。\n再入力してください！");
    // 358 MSG_CONNECTING_BIG_DATA_SYSTEM
    t[1432] = QStringLiteral("正在连接大数据系统");
    t[1433] = QStringLiteral("Connecting large data system");
    t[1434] = QStringLiteral("正在連接大數據系統");
    t[1435] = QStringLiteral("ビッグデータシステムに接続中");
    // 359 MSG_HIDE
    t[1436] = QStringLiteral("隐藏");
    t[1437] = QStringLiteral("Hide");
    t[1438] = QStringLiteral("隱藏");
    t[1439] = QStringLiteral("非表示");
    // 360 MSG_CAMERA_COUNT_CHANGED_CLEAR_SERIALS
    t[1440] = QStringLiteral("相机个数已变化，请检查连线！\n是否清除相机SN码？");
    t[1441] = QStringLiteral("The number of camera has changed,\r\n please check the connection! \r\n Do you clear the camera SN code?");
    t[1442] = QStringLiteral("相機個數已變化，請檢查連線！\n是否清除相機SN碼？");
    t[1443] = QStringLiteral("カメラの数が変更されました。\n接続を確認してください！\nカメラのSNコードをクリアしますか？");
    // 361 MSG_DUPLICATE_NUMBER
    t[1444] = QStringLiteral("%1号重复设置，请重新修改！");
    t[1445] = QStringLiteral("%1 repeating, please revise!");
    t[1446] = QStringLiteral("%1號重複設置，請重新修改！");
    t[1447] = QStringLiteral("%1号は繰り返し設定されています。\n再修正してください");
    // 362 MSG_MIN_SCORE
    t[1448] = QStringLiteral("最低分数");
    t[1449] = QStringLiteral("Minimum score");
    t[1450] = QStringLiteral("最低分數");
    t[1451] = QStringLiteral("最小スコア");
    // 363 MSG_HOST_NAME
    t[1452] = QStringLiteral("主机名");
    t[1453] = QStringLiteral("Host name");
    t[1454] = QStringLiteral("主機名稱");
    t[1455] = QStringLiteral("ホスト名");
    // 364 MSG_GAMMA
    t[1456] = QStringLiteral("Gamma");
    t[1457] = QStringLiteral("Gamma");
    t[1458] = QStringLiteral("Gamma");
    t[1459] = QStringLiteral("Gamma");
    // 365 MSG_REC_GAMMA_CHANGED
    t[1460] = QStringLiteral("，%1号相机Gamma从%2改为%3");
    t[1461] = QStringLiteral(", the Gamma of camera %1 is changed from %2 to %3");
    t[1462] = QStringLiteral("，%1號相機Gamma從%2改為%3");
    t[1463] = QStringLiteral("、%1号カメラガンマが%2から%3に変更されました");
    // 366 MSG_SYSTEM_TIME
    t[1464] = QStringLiteral("系统时间");
    t[1465] = QStringLiteral("system time");
    t[1466] = QStringLiteral("系統時間");
    t[1467] = QStringLiteral("システム時刻");
    // 367 MSG_AVERAGE_N
    t[1468] = QStringLiteral("平均 %1");
    t[1469] = QStringLiteral("Aver %1");
    t[1470] = QStringLiteral("平均 %1");
    t[1471] = QStringLiteral("平均%1");
    // 368 MSG_STAFF_INTERFACE
    t[1472] = QStringLiteral("员工界面");
    t[1473] = QStringLiteral("staff interface");
    t[1474] = QStringLiteral("員工介面");
    t[1475] = QStringLiteral("作業者画面");
    // 369 MSG_ENGINEER_INTERFACE
    t[1476] = QStringLiteral("技术员界面");
    t[1477] = QStringLiteral("prod-tech interface");
    t[1478] = QStringLiteral("技術員介面");
    t[1479] = QStringLiteral("技術者画面");
    // 370 MSG_RELEASE_FOR_TOUCH_CALIBRATION
    t[1480] = QStringLiteral("松开手进入触摸屏校正...");
    t[1481] = QStringLiteral("Release hand into TS calibration");
    t[1482] = QStringLiteral("鬆開手進入觸控式螢幕校正...");
    t[1483] = QStringLiteral("手を離してタッチパネル\n補正にに入ります..");
    // 371 MSG_NOTE_SAME_PARAMS_USE_LEFT
    t[1484] = QStringLiteral("注意：已启用两组参数相同，使用左侧成品检测参数，右侧模具检测参数无需设置！");
    t[1485] = QStringLiteral("Note: the same of two parameters has been enabled, the parameter of left detection product is used, the parameter of right detection mold is no need to set!");
    t[1486] = QStringLiteral("注意：已啟用兩組參數相同，使用左側成品檢測參數，右側模具檢測參數無需設置！");
    t[1487] = QStringLiteral("注意：2組パラメータ共通が有効です。左側の製品検出パラメータを使用し、右側の金型検出パラメータは設定不要です！");
    // 372 MSG_LEFT_PRODUCT
    t[1488] = QStringLiteral("左成品");
    t[1489] = QStringLiteral("Left prod");
    t[1490] = QStringLiteral("左成品");
    t[1491] = QStringLiteral("左製品");
    // 373 MSG_LEFT_MOLD_CAVITY
    t[1492] = QStringLiteral("左模腔");
    t[1493] = QStringLiteral("Left mold");
    t[1494] = QStringLiteral("左模腔");
    t[1495] = QStringLiteral("左キャビティ");
    // 374 MSG_RIGHT_PRODUCT
    t[1496] = QStringLiteral("右成品");
    t[1497] = QStringLiteral("Right prod");
    t[1498] = QStringLiteral("右成品");
    t[1499] = QStringLiteral("右製品");
    // 375 MSG_RIGHT_MOLD_CAVITY
    t[1500] = QStringLiteral("右模腔");
    t[1501] = QStringLiteral("Right mold");
    t[1502] = QStringLiteral("右模腔");
    t[1503] = QStringLiteral("右キャビティ");
    // 376 MSG_LEFT_MOLD
    t[1504] = QStringLiteral("左模");
    t[1505] = QStringLiteral("Left mold");
    t[1506] = QStringLiteral("左模");
    t[1507] = QStringLiteral("左金型");
    // 377 MSG_RIGHT_MOLD
    t[1508] = QStringLiteral("右模");
    t[1509] = QStringLiteral("Right mold");
    t[1510] = QStringLiteral("右模");
    t[1511] = QStringLiteral("右金型");
    // 378 MSG_TRANSFER_MOLD
    t[1512] = QStringLiteral("转模");
    t[1513] = QStringLiteral("Transfer mold");
    t[1514] = QStringLiteral("轉模");
    t[1515] = QStringLiteral("型移送");
    // 379 MSG_SHIFT_LEFT_STOP
    t[1516] = QStringLiteral("左移停止");
    t[1517] = QStringLiteral("Shift left");
    t[1518] = QStringLiteral("左移停止");
    t[1519] = QStringLiteral("左移動停止");
    // 380 MSG_RESET_KEY
    t[1520] = QStringLiteral("复位键");
    t[1521] = QStringLiteral("Reset key");
    t[1522] = QStringLiteral("復位鍵");
    t[1523] = QStringLiteral("リセットキー");
    // 381 MSG_START_KEY
    t[1524] = QStringLiteral("启动键");
    t[1525] = QStringLiteral("Start key");
    t[1526] = QStringLiteral("啟動鍵");
    t[1527] = QStringLiteral("スタートキー");
    // 382 MSG_SHIFT_RIGHT_STOP
    t[1528] = QStringLiteral("右移停止");
    t[1529] = QStringLiteral("Shift right");
    t[1530] = QStringLiteral("右移停止");
    t[1531] = QStringLiteral("右移動停止");
    // 383 MSG_BOTH_MOLDS
    t[1532] = QStringLiteral("双模");
    t[1533] = QStringLiteral("All molds");
    t[1534] = QStringLiteral("雙模");
    t[1535] = QStringLiteral("両金型");
    // 384 MSG_MACHINE_STANDARD
    t[1536] = QStringLiteral("标准机");
    t[1537] = QStringLiteral("Standard");
    t[1538] = QStringLiteral("標準機");
    t[1539] = QStringLiteral("標準機");
    // 385 MSG_MACHINE_TWO_COLOR
    t[1540] = QStringLiteral("双色机");
    t[1541] = QStringLiteral("Two-color");
    t[1542] = QStringLiteral("雙色機");
    t[1543] = QStringLiteral("2色成形機");
    // 386 MSG_MACHINE_TURNTABLE
    t[1544] = QStringLiteral("转盘机");
    t[1545] = QStringLiteral("Turntable");
    t[1546] = QStringLiteral("轉盤機");
    t[1547] = QStringLiteral("ターンテーブル機");
    // 387 MSG_AUTO_EXPOSURE
    t[1548] = QStringLiteral("自动曝光");
    t[1549] = QStringLiteral("Auto exposure");
    t[1550] = QStringLiteral("自動曝光");
    t[1551] = QStringLiteral("自動露光");
    // 388 MSG_AUTO_SHADING
    t[1552] = QStringLiteral("自动遮光");
    t[1553] = QStringLiteral("Automatic shading");
    t[1554] = QStringLiteral("自動遮光");
    t[1555] = QStringLiteral("自動遮光");
    // 389 MSG_SAVE_PRODUCT_OK_RECORD
    t[1556] = QStringLiteral("保存成品OK记录");
    t[1557] = QStringLiteral("Save the finished OK record");
    t[1558] = QStringLiteral("保存成品OK記錄");
    t[1559] = QStringLiteral("製品OK記録を保存");
    // 390 MSG_ENABLE_BLACK_AREA
    t[1560] = QStringLiteral("启用黑色区域");
    t[1561] = QStringLiteral("Enable black area");
    t[1562] = QStringLiteral("啟用黑色區域");
    t[1563] = QStringLiteral("黒領域を有効化");
    // 391 MSG_ENABLE_WHITE_AREA
    t[1564] = QStringLiteral("启用白色区域");
    t[1565] = QStringLiteral("Enable white area");
    t[1566] = QStringLiteral("啟用白色區域");
    t[1567] = QStringLiteral("白領域を有効化");
    // 392 MSG_BLACK_AREA
    t[1568] = QStringLiteral("黑色区域");
    t[1569] = QStringLiteral("black area");
    t[1570] = QStringLiteral("黑色區域");
    t[1571] = QStringLiteral("黒領域");
    // 393 MSG_WHITE_AREA
    t[1572] = QStringLiteral("白色区域");
    t[1573] = QStringLiteral("white area");
    t[1574] = QStringLiteral("白色區域");
    t[1575] = QStringLiteral("白領域");
    // 394 MSG_NUMBER_N
    t[1576] = QStringLiteral("%1  号");
    t[1577] = QStringLiteral("NO.%1");
    t[1578] = QStringLiteral("%1  號");
    t[1579] = QStringLiteral("%1  号");
    // 395 MSG_SCREEN_CAMERA_SWITCH_TO
    t[1580] = QStringLiteral("屏幕%1号相机切换成：");
    t[1581] = QStringLiteral("Camera %1 switches to:");
    t[1582] = QStringLiteral("螢幕%1號相機切換成：");
    t[1583] = QStringLiteral("スクリーン%1号カメラを：                  に切り替ます");
    // 396 MSG_REORDER_CAMERAS
    t[1584] = QStringLiteral("相机重新排序");
    t[1585] = QStringLiteral("reordering");
    t[1586] = QStringLiteral("相機重新排序");
    t[1587] = QStringLiteral("カメラ並べ替え");
    // 397 MSG_ENABLE_SIMILARITY
    t[1588] = QStringLiteral("启用相似度");
    t[1589] = QStringLiteral("Enable similarity");
    t[1590] = QStringLiteral("啟用相似度");
    t[1591] = QStringLiteral("類似度を有効化");
    // 398 MSG_SIMILARITY
    t[1592] = QStringLiteral("相似度");
    t[1593] = QStringLiteral("Similarity");
    t[1594] = QStringLiteral("相似度");
    t[1595] = QStringLiteral("類似度");
    // 399 MSG_AUTO_PARTS
    t[1596] = QStringLiteral("自动部件");
    t[1597] = QStringLiteral("Auto parts");
    t[1598] = QStringLiteral("自動部件");
    t[1599] = QStringLiteral("自動部品");
    // 400 MSG_TEMPLATE_AUTO_UPDATE
    t[1600] = QStringLiteral("模板自动更新");
    t[1601] = QStringLiteral("Template auto update");
    t[1602] = QStringLiteral("範本自動更新");
    t[1603] = QStringLiteral("テンプレート自動更新");
    // 401 MSG_MODIFY_TIME
    t[1604] = QStringLiteral("修改\r\n时间");
    t[1605] = QStringLiteral("Modify \r\nTime");
    t[1606] = QStringLiteral("修改\r\n時間");
    t[1607] = QStringLiteral("時刻\r\n変更");
    // 402 MSG_CONFIRM_MODIFY_TIME_RESTART
    t[1608] = QStringLiteral("修改时间并重启");
    t[1609] = QStringLiteral("Modify the time and restart");
    t[1610] = QStringLiteral("修改時間並重啟");
    t[1611] = QStringLiteral("時刻を変更して再起動");
    // 403 MSG_ROTATION_CORRECTION
    t[1612] = QStringLiteral("角度");
    t[1613] = QStringLiteral("Angle");
    t[1614] = QStringLiteral("角度");
    t[1615] = QStringLiteral("角度");
    // 404 MSG_SIGNAL_MOLD_OPEN_PADDED
    t[1616] = QStringLiteral("   开模");
    t[1617] = QStringLiteral("   Open");
    t[1618] = QStringLiteral("   開模");
    t[1619] = QStringLiteral("   型開");
    // 405 MSG_SIGNAL_SAFETY_DOOR_PADDED
    t[1620] = QStringLiteral("  安全门");
    t[1621] = QStringLiteral("  Safety");
    t[1622] = QStringLiteral("  安全門");
    t[1623] = QStringLiteral("  安全ドア");
    // 406 MSG_SIGNAL_EJECTOR_BACK_PADDED
    t[1624] = QStringLiteral("   顶退");
    t[1625] = QStringLiteral("   Back");
    t[1626] = QStringLiteral("   頂退");
    t[1627] = QStringLiteral("   エジェクタ後退");
    // 407 MSG_SIGNAL_CLAMP_PADDED
    t[1628] = QStringLiteral("    合模");
    t[1629] = QStringLiteral("    Clmp");
    t[1630] = QStringLiteral("    合模");
    t[1631] = QStringLiteral("    型締め");
    // 408 MSG_SIGNAL_EJECTOR_PADDED
    t[1632] = QStringLiteral("    顶针");
    t[1633] = QStringLiteral("    Thim");
    t[1634] = QStringLiteral("    頂針");
    t[1635] = QStringLiteral("    エジェクタ");
    // 409 MSG_SIGNAL_ALARM_PADDED
    t[1636] = QStringLiteral("    报警");
    t[1637] = QStringLiteral("    Alrm");
    t[1638] = QStringLiteral("    報警");
    t[1639] = QStringLiteral("    アラーム");
    // 410 MSG_USE_THIS_NETWORK_CARD
    t[1640] = QStringLiteral("使用此网卡连接");
    t[1641] = QStringLiteral("Connecting with this network card");
    t[1642] = QStringLiteral("使用此網卡連接");
    t[1643] = QStringLiteral("このネットワークカードで接続");
    // 411 MSG_TEST_CONNECTION
    t[1644] = QStringLiteral("测试连接");
    t[1645] = QStringLiteral("Test connection");
    t[1646] = QStringLiteral("測試連接");
    t[1647] = QStringLiteral("接続テスト");
    // 412 MSG_NO_VIDEO
    t[1648] = QStringLiteral("无视频");
    t[1649] = QStringLiteral("No video");
    t[1650] = QStringLiteral("無視頻");
    t[1651] = QStringLiteral("映像なし");
    // 413 MSG_SCREEN_IMAGE
    t[1652] = QStringLiteral("屏幕图像");
    t[1653] = QStringLiteral("Screen image");
    t[1654] = QStringLiteral("螢幕圖像");
    t[1655] = QStringLiteral("画面映像");
    // 414 MSG_CAMERA_IMAGE
    t[1656] = QStringLiteral("相机图像");
    t[1657] = QStringLiteral("Camera image");
    t[1658] = QStringLiteral("相機圖像");
    t[1659] = QStringLiteral("カメラ映像");
    // 415 MSG_SAVE_ALARM_VIDEO
    t[1660] = QStringLiteral("保存报警视频");
    t[1661] = QStringLiteral("Save the alarm video");
    t[1662] = QStringLiteral("保存報警視頻");
    t[1663] = QStringLiteral("アラームビデオを保存");
    // 416 MSG_VIDEO_TYPE
    t[1664] = QStringLiteral("视频类型");
    t[1665] = QStringLiteral("Video type");
    t[1666] = QStringLiteral("視頻類型");
    t[1667] = QStringLiteral("ビデオタイプ");
    // 417 MSG_TRANSFER_FPS
    t[1668] = QStringLiteral("传输帧率");
    t[1669] = QStringLiteral("Transfer FPS");
    t[1670] = QStringLiteral("傳輸幀率");
    t[1671] = QStringLiteral("転送フレームレート");
    // 418 MSG_NETWORK_CHANGED_RESTART
    t[1672] = QStringLiteral("网卡信息或联网需求已修改，\r\n需要重启。");
    t[1673] = QStringLiteral("Network card information or \r\n networking needs have been \r\n modified and need to be restarted.");
    t[1674] = QStringLiteral("網卡資訊或聯網需求已修改，\r\n需要重啟。");
    t[1675] = QStringLiteral("ネットワークカード情報または接続設定が\r\n変更されました。再起動が必要です。");
    // 419 MSG_GATEWAY_INFO_ERROR
    t[1676] = QStringLiteral("获取网关信息出错");
    t[1677] = QStringLiteral("Access to gateway information error");
    t[1678] = QStringLiteral("獲取閘道資訊出錯");
    t[1679] = QStringLiteral("ゲートウェイ情報の取得エラー");
    // 420 MSG_LAN_OK
    t[1680] = QStringLiteral("内网OK");
    t[1681] = QStringLiteral("LAN OK");
    t[1682] = QStringLiteral("內網OK");
    t[1683] = QStringLiteral("LAN OK");
    // 421 MSG_LAN_NG
    t[1684] = QStringLiteral("内网NG");
    t[1685] = QStringLiteral("LAN NG");
    t[1686] = QStringLiteral("內網NG");
    t[1687] = QStringLiteral("LAN NG");
    // 422 MSG_INTERNET_OK
    t[1688] = QStringLiteral("外网OK");
    t[1689] = QStringLiteral("Internet OK");
    t[1690] = QStringLiteral("外網OK");
    t[1691] = QStringLiteral("インターネットOK");
    // 423 MSG_INTERNET_NG
    t[1692] = QStringLiteral("外网NG");
    t[1693] = QStringLiteral("Internet NG");
    t[1694] = QStringLiteral("外網NG");
    t[1695] = QStringLiteral("インターネットNG");
    // 424 MSG_OTHER_NETWORK_SETTINGS
    t[1696] = QStringLiteral("其他网络设置");
    t[1697] = QStringLiteral("Other network settings");
    t[1698] = QStringLiteral("其他網路設置");
    t[1699] = QStringLiteral("その他のネットワーク設定");
    // 425 MSG_ALARM_NOTIFICATION
    t[1700] = QStringLiteral("报警通知");
    t[1701] = QStringLiteral("Alarm notification");
    t[1702] = QStringLiteral("報警通知");
    t[1703] = QStringLiteral("アラーム通知");
    // 426 MSG_RECORD_ALARM_VIDEO
    t[1704] = QStringLiteral("录制报警视频");
    t[1705] = QStringLiteral("Record alarm video");
    t[1706] = QStringLiteral("錄製報警視頻");
    t[1707] = QStringLiteral("アラームビデオを録画する");
    // 427 MSG_TECHNICIAN_NAME
    t[1708] = QStringLiteral("技术员姓名");
    t[1709] = QStringLiteral("Technical name");
    t[1710] = QStringLiteral("技術員姓名");
    t[1711] = QStringLiteral("技術者名");
    // 428 MSG_INFORMER_PHONE
    t[1712] = QStringLiteral("通知电话");
    t[1713] = QStringLiteral("Informer phone");
    t[1714] = QStringLiteral("通知電話");
    t[1715] = QStringLiteral("通知先電話番号");
    // 429 MSG_ENABLE_ALARM_SMS
    t[1716] = QStringLiteral("启用报警短信");
    t[1717] = QStringLiteral("Enable alarm SMS");
    t[1718] = QStringLiteral("啟用報警簡訊");
    t[1719] = QStringLiteral("アラームSMSを有効化");
    // 430 MSG_RECORD_NG_VIDEO
    t[1720] = QStringLiteral("  启用录制ng视频");
    t[1721] = QStringLiteral("Recording ng video");
    t[1722] = QStringLiteral("  啟用錄製ng視頻");
    t[1723] = QStringLiteral("ngビデオの録画を有効にする");
    // 431 MSG_DEVICE_PARAMS
    t[1724] = QStringLiteral("设备参数");
    t[1725] = QStringLiteral("Device parameters");
    t[1726] = QStringLiteral("設備參數");
    t[1727] = QStringLiteral("装置パラメータ");
    // 432 MSG_PRODUCT_NAME
    t[1728] = QStringLiteral("产品名称");
    t[1729] = QStringLiteral("product name");
    t[1730] = QStringLiteral("產品名稱");
    t[1731] = QStringLiteral("製品名");
    // 433 MSG_GET_PRODUCT_NAME
    t[1732] = QStringLiteral("获取产品名称");
    t[1733] = QStringLiteral("Get product name");
    t[1734] = QStringLiteral("獲取產品名稱");
    t[1735] = QStringLiteral("製品名を取得");
    // 434 MSG_OPERATOR
    t[1736] = QStringLiteral("操作员");
    t[1737] = QStringLiteral("Operator");
    t[1738] = QStringLiteral("操作員");
    t[1739] = QStringLiteral("オペレーター");
    // 435 MSG_CAVITY_COUNT
    t[1740] = QStringLiteral("模穴数");
    t[1741] = QStringLiteral("Cavity");
    t[1742] = QStringLiteral("模穴數");
    t[1743] = QStringLiteral("キャビティ数");
    // 436 MSG_EXPECTED_CAPACITY
    t[1744] = QStringLiteral("预计产能");
    t[1745] = QStringLiteral("Expected capacity");
    t[1746] = QStringLiteral("預計產能");
    t[1747] = QStringLiteral("予定生産数");
    // 437 MSG_PRODUCT_BATCH
    t[1748] = QStringLiteral("产品批次");
    t[1749] = QStringLiteral("Product batch");
    t[1750] = QStringLiteral("產品批次");
    t[1751] = QStringLiteral("製品ロット");
    // 438 MSG_INIT_STATISTICS_MANUALLY
    t[1752] = QStringLiteral("手动初始化统计");
    t[1753] = QStringLiteral("Manually initialize statistics");
    t[1754] = QStringLiteral("手動初始化統計");
    t[1755] = QStringLiteral("統計を手動で初期化");
    // 439 MSG_SERVER_OK
    t[1756] = QStringLiteral("服务器OK");
    t[1757] = QStringLiteral("Server OK");
    t[1758] = QStringLiteral("伺服器OK");
    t[1759] = QStringLiteral("サーバーOK");
    // 440 MSG_SERVER_NG
    t[1760] = QStringLiteral("服务器NG");
    t[1761] = QStringLiteral("Server NG");
    t[1762] = QStringLiteral("伺服器NG");
    t[1763] = QStringLiteral("サーバーNG");
    // 441 MSG_KEY_SYMBOL
    t[1764] = QStringLiteral("符号");
    t[1765] = QStringLiteral("symbol");
    t[1766] = QStringLiteral("符號");
    t[1767] = QStringLiteral("記号");
    // 442 MSG_KEY_CHARACTER
    t[1768] = QStringLiteral("字符");
    t[1769] = QStringLiteral("character");
    t[1770] = QStringLiteral("字元");
    t[1771] = QStringLiteral("文字");
    // 443 MSG_WIFI_SETTINGS
    t[1772] = QStringLiteral("wifi设置");
    t[1773] = QStringLiteral("WI-FI Setting");
    t[1774] = QStringLiteral("wifi設置");
    t[1775] = QStringLiteral("wifi設定");
    // 444 MSG_UPDATE_WIFI_SETTINGS
    t[1776] = QStringLiteral("更新wifi设置");
    t[1777] = QStringLiteral("Update wifi settings");
    t[1778] = QStringLiteral("更新wifi設置");
    t[1779] = QStringLiteral("wifi設定を更新");
    // 445 MSG_WIFI_NAME
    t[1780] = QStringLiteral("wifi名称");
    t[1781] = QStringLiteral("Wifi name");
    t[1782] = QStringLiteral("wifi名稱");
    t[1783] = QStringLiteral("wifi名");
    // 446 MSG_WIFI_PASSWORD
    t[1784] = QStringLiteral("wifi密码");
    t[1785] = QStringLiteral("Wifi password");
    t[1786] = QStringLiteral("wifi密碼");
    t[1787] = QStringLiteral("wifiパスワード");
    // 447 MSG_CONFIRM_RESET_NETWORK_STATISTICS
    t[1788] = QStringLiteral("确定重置\r\n网络统计数据？");
    t[1789] = QStringLiteral("Are you sure to reset the statistics \r\n on the network?");
    t[1790] = QStringLiteral("確定重置\r\n網路統計資料？");
    t[1791] = QStringLiteral("ネットワーク上の統計を\r\nリセットしますか？");
    // 448 MSG_CONFIRM_MODIFY_WIFI
    t[1792] = QStringLiteral("确定修改\r\nwifi设置？");
    t[1793] = QStringLiteral("Are you sure you modify the wifi \r\n settings");
    t[1794] = QStringLiteral("確定修改\r\nwifi設置？");
    t[1795] = QStringLiteral("wifi設定を\r\n変更しますか？");
    // 449 MSG_SERVER_SETTINGS
    t[1796] = QStringLiteral("服务器设置");
    t[1797] = QStringLiteral("Server settings");
    t[1798] = QStringLiteral("伺服器設置");
    t[1799] = QStringLiteral("サーバー設定");
    // 450 MSG_INFO_SERVER
    t[1800] = QStringLiteral("信息服务器");
    t[1801] = QStringLiteral("Info server");
    t[1802] = QStringLiteral("資訊伺服器");
    t[1803] = QStringLiteral("情報サーバー");
    // 451 MSG_FILE_SERVER
    t[1804] = QStringLiteral("文件服务器");
    t[1805] = QStringLiteral("file server");
    t[1806] = QStringLiteral("檔案伺服器");
    t[1807] = QStringLiteral("ファイルサーバー");
    // 452 MSG_PORT
    t[1808] = QStringLiteral("端口");
    t[1809] = QStringLiteral("port");
    t[1810] = QStringLiteral("連接埠");
    t[1811] = QStringLiteral("ポート");
    // 453 MSG_UPDATE_SERVER_SETTINGS
    t[1812] = QStringLiteral("更新服务器设置");
    t[1813] = QStringLiteral("Update server settings");
    t[1814] = QStringLiteral("更新伺服器設置");
    t[1815] = QStringLiteral("サーバー設定を更新");
    // 454 MSG_CONFIRM_MODIFY_SERVER
    t[1816] = QStringLiteral("确定修改\r\n服务器设置？");
    t[1817] = QStringLiteral("Are you sure to modify the server \r\n settings");
    t[1818] = QStringLiteral("確定修改\r\n伺服器設置？");
    t[1819] = QStringLiteral("サーバー設定を\r\n変更しますか？");
    // 455 MSG_SIGNAL_RESERVED_PADDED
    t[1820] = QStringLiteral("    保留");
    t[1821] = QStringLiteral("    RSV");
    t[1822] = QStringLiteral("    保留");
    t[1823] = QStringLiteral("    予備");
    // 456 MSG_REVIEW_MEMO
    t[1824] = QStringLiteral("审核备注");
    t[1825] = QStringLiteral("review memo");
    t[1826] = QStringLiteral("審核備註");
    t[1827] = QStringLiteral("レビューメモ");
    // 457 MSG_TEMPLATE_IS_NG_IMAGE
    t[1828] = QStringLiteral("NG图片");
    t[1829] = QStringLiteral("NG image");
    t[1830] = QStringLiteral("NG圖片");
    t[1831] = QStringLiteral("NG画像");
    // 458 MSG_CALIBRATE_TOUCH_SCREEN
    t[1832] = QStringLiteral("校正\n触摸屏");
    t[1833] = QStringLiteral("calibrate \n touch screen");
    t[1834] = QStringLiteral("校正\n觸控式螢幕");
    t[1835] = QStringLiteral("タッチパネル\n補正");
    // 459 MSG_CALIBRATION_POINT_COUNT
    t[1836] = QStringLiteral("使用几点校正？");
    t[1837] = QStringLiteral("Use how many point for calibration?");
    t[1838] = QStringLiteral("使用幾點校正？");
    t[1839] = QStringLiteral("何点で補正しますか？");
    // 460 MSG_CAVITY_1
    t[1840] = QStringLiteral("1#");
    t[1841] = QStringLiteral("1#");
    t[1842] = QStringLiteral("1#");
    t[1843] = QStringLiteral("1#");
    // 461 MSG_CAVITY_2
    t[1844] = QStringLiteral("2#");
    t[1845] = QStringLiteral("2#");
    t[1846] = QStringLiteral("2#");
    t[1847] = QStringLiteral("2#");
    // 462 MSG_CAVITY_3
    t[1848] = QStringLiteral("3#");
    t[1849] = QStringLiteral("3#");
    t[1850] = QStringLiteral("3#");
    t[1851] = QStringLiteral("3#");
    // 463 MSG_CAVITY_4
    t[1852] = QStringLiteral("4#");
    t[1853] = QStringLiteral("4#");
    t[1854] = QStringLiteral("4#");
    t[1855] = QStringLiteral("4#");
    // 464 MSG_CAVITY_5
    t[1856] = QStringLiteral("5#");
    t[1857] = QStringLiteral("5#");
    t[1858] = QStringLiteral("5#");
    t[1859] = QStringLiteral("5#");
    // 465 MSG_CAVITY_6
    t[1860] = QStringLiteral("6#");
    t[1861] = QStringLiteral("6#");
    t[1862] = QStringLiteral("6#");
    t[1863] = QStringLiteral("6#");
    // 466 MSG_CAVITY_7
    t[1864] = QStringLiteral("7#");
    t[1865] = QStringLiteral("7#");
    t[1866] = QStringLiteral("7#");
    t[1867] = QStringLiteral("7#");
    // 467 MSG_CAVITY_8
    t[1868] = QStringLiteral("8#");
    t[1869] = QStringLiteral("8#");
    t[1870] = QStringLiteral("8#");
    t[1871] = QStringLiteral("8#");
    // 468 MSG_CAVITY_NUMBER_LABEL
    t[1872] = QStringLiteral("模穴号：");
    t[1873] = QStringLiteral("mold No:");
    t[1874] = QStringLiteral("模穴號：");
    t[1875] = QStringLiteral("キャビティ番号：");
    // 469 MSG_CAVITY_N_MARK
    t[1876] = QStringLiteral("%1#");
    t[1877] = QStringLiteral("%1#");
    t[1878] = QStringLiteral("%1#");
    t[1879] = QStringLiteral("%1#");
    // 470 MSG_SHOW_ROI_LIVE
    t[1880] = QStringLiteral("实时显示ROI");
    t[1881] = QStringLiteral("real-time display ROI");
    t[1882] = QStringLiteral("實時顯示ROI");
    t[1883] = QStringLiteral("ROIをリアルタイム表示");
    // 471 MSG_SHOW_CAVITY_NUMBER
    t[1884] = QStringLiteral("显示模穴号");
    t[1885] = QStringLiteral("display No of mold");
    t[1886] = QStringLiteral("顯示模穴號");
    t[1887] = QStringLiteral("キャビティ番号表示");
    // 472 MSG_MULTI_DETECTION
    t[1888] = QStringLiteral("多次检测");
    t[1889] = QStringLiteral("multi-Det");
    t[1890] = QStringLiteral("多次檢測");
    t[1891] = QStringLiteral("多重検出");
    // 473 MSG_CUSTOM_IO
    t[1892] = QStringLiteral("自定义IO");
    t[1893] = QStringLiteral("Custom IO");
    t[1894] = QStringLiteral("自訂IO");
    t[1895] = QStringLiteral("カスタムIO");
    // 474 MSG_CUT_ALL
    t[1896] = QStringLiteral("全部切断");
    t[1897] = QStringLiteral("Cut All");
    t[1898] = QStringLiteral("全部切斷");
    t[1899] = QStringLiteral("全遮断");
    // 475 MSG_CUT_SELF
    t[1900] = QStringLiteral("切断自身");
    t[1901] = QStringLiteral("Cut self");
    t[1902] = QStringLiteral("切斷自身");
    t[1903] = QStringLiteral("自身遮断");
    // 476 MSG_OUTPUT_N
    t[1904] = QStringLiteral("输出 %1");
    t[1905] = QStringLiteral("Out %1");
    t[1906] = QStringLiteral("輸出 %1");
    t[1907] = QStringLiteral("出力%1");
    // 477 MSG_DETECTION_1ST
    t[1908] = QStringLiteral("第1次");
    t[1909] = QStringLiteral("1st");
    t[1910] = QStringLiteral("第1次");
    t[1911] = QStringLiteral("1回目");
    // 478 MSG_DETECTION_2ND
    t[1912] = QStringLiteral("第2次");
    t[1913] = QStringLiteral("2nd");
    t[1914] = QStringLiteral("第2次");
    t[1915] = QStringLiteral("2回目");
    // 479 MSG_DETECTION_3RD
    t[1916] = QStringLiteral("第3次");
    t[1917] = QStringLiteral("3rd");
    t[1918] = QStringLiteral("第3次");
    t[1919] = QStringLiteral("3回目");
    // 480 MSG_DETECTION_4TH
    t[1920] = QStringLiteral("第4次");
    t[1921] = QStringLiteral("4th");
    t[1922] = QStringLiteral("第4次");
    t[1923] = QStringLiteral("4回目");
    // 481 MSG_DETECTION_5TH
    t[1924] = QStringLiteral("第5次");
    t[1925] = QStringLiteral("5th");
    t[1926] = QStringLiteral("第5次");
    t[1927] = QStringLiteral("5回目");
    // 482 MSG_DETECTION_6TH
    t[1928] = QStringLiteral("第6次");
    t[1929] = QStringLiteral("6th");
    t[1930] = QStringLiteral("第6次");
    t[1931] = QStringLiteral("6回目");
    // 483 MSG_DETECTION_7TH
    t[1932] = QStringLiteral("第7次");
    t[1933] = QStringLiteral("7th");
    t[1934] = QStringLiteral("第7次");
    t[1935] = QStringLiteral("7回目");
    // 484 MSG_DETECTION_8TH
    t[1936] = QStringLiteral("第8次");
    t[1937] = QStringLiteral("8th");
    t[1938] = QStringLiteral("第8次");
    t[1939] = QStringLiteral("8回目");
    // 485 MSG_DELAY_3RD
    t[1940] = QStringLiteral("第3次延时");
    t[1941] = QStringLiteral("3rd DLY");
    t[1942] = QStringLiteral("第3次延時");
    t[1943] = QStringLiteral("3回目遅延");
    // 486 MSG_DELAY_4TH
    t[1944] = QStringLiteral("第4次延时");
    t[1945] = QStringLiteral("4th DLY");
    t[1946] = QStringLiteral("第4次延時");
    t[1947] = QStringLiteral("4回目遅延");
    // 487 MSG_DELAY_5TH
    t[1948] = QStringLiteral("第5次延时");
    t[1949] = QStringLiteral("5th DLY");
    t[1950] = QStringLiteral("第5次延時");
    t[1951] = QStringLiteral("5回目遅延");
    // 488 MSG_DELAY_6TH
    t[1952] = QStringLiteral("第6次延时");
    t[1953] = QStringLiteral("6th DLY");
    t[1954] = QStringLiteral("第6次延時");
    t[1955] = QStringLiteral("6回目遅延");
    // 489 MSG_DELAY_7TH
    t[1956] = QStringLiteral("第7次延时");
    t[1957] = QStringLiteral("7th DLY");
    t[1958] = QStringLiteral("第7次延時");
    t[1959] = QStringLiteral("7回目遅延");
    // 490 MSG_DELAY_8TH
    t[1960] = QStringLiteral("第8次延时");
    t[1961] = QStringLiteral("8th DLY");
    t[1962] = QStringLiteral("第8次延時");
    t[1963] = QStringLiteral("8回目遅延");
    // 491 MSG_OUTPUT5_INITIAL_STATE
    t[1964] = QStringLiteral("输出5初始状态");
    t[1965] = QStringLiteral("Output 5 initial state");
    t[1966] = QStringLiteral("輸出5初始狀態");
    t[1967] = QStringLiteral("出力5初期状態");
    // 492 MSG_OUTPUT6_INITIAL_STATE
    t[1968] = QStringLiteral("输出6初始状态");
    t[1969] = QStringLiteral("Output 6 initial state");
    t[1970] = QStringLiteral("輸出6初始狀態");
    t[1971] = QStringLiteral("出力6初期状態");
    // 493 MSG_OUTPUT7_INITIAL_STATE
    t[1972] = QStringLiteral("输出7初始状态");
    t[1973] = QStringLiteral("Output 7 initial state");
    t[1974] = QStringLiteral("輸出7初始狀態");
    t[1975] = QStringLiteral("出力7初期状態");
    // 494 MSG_OUTPUT8_INITIAL_STATE
    t[1976] = QStringLiteral("输出8初始状态");
    t[1977] = QStringLiteral("Output 8 initial state");
    t[1978] = QStringLiteral("輸出8初始狀態");
    t[1979] = QStringLiteral("出力8初期状態");
    // 495 MSG_INPUT_N
    t[1980] = QStringLiteral("   输入%1");
    t[1981] = QStringLiteral("   Input %1");
    t[1982] = QStringLiteral("   輸入%1");
    t[1983] = QStringLiteral("%1を入力");
    // 496 MSG_OUTPUT_N_INITIAL_STATE
    t[1984] = QStringLiteral("输出%1初始状态");
    t[1985] = QStringLiteral("Output %1 initial state");
    t[1986] = QStringLiteral("輸出%1初始狀態");
    t[1987] = QStringLiteral("%1初期状態を出力");
    // 497 MSG_RESET
    t[1988] = QStringLiteral("复位");
    t[1989] = QStringLiteral("Reset");
    t[1990] = QStringLiteral("復位");
    t[1991] = QStringLiteral("リセット");
    // 498 MSG_IO_NAME
    t[1992] = QStringLiteral("IO名称");
    t[1993] = QStringLiteral("IO name");
    t[1994] = QStringLiteral("IO名稱");
    t[1995] = QStringLiteral("IO名");
    // 499 MSG_MULTI_DETECTION_IO_SETTINGS
    t[1996] = QStringLiteral("多次检测IO设置");
    t[1997] = QStringLiteral("Multiple detection IO Settings");
    t[1998] = QStringLiteral("多次檢測IO設置");
    t[1999] = QStringLiteral("多重検出IO設定");
    // 500 MSG_ONE_KEY_EXPOSURE
    t[2000] = QStringLiteral("一键曝光");
    t[2001] = QStringLiteral("Auto Exposure");
    t[2002] = QStringLiteral("一鍵曝光");
    t[2003] = QStringLiteral("ワンタッチ露光");
    // 501 MSG_DETECT_TWICE
    t[2004] = QStringLiteral("2次");
    t[2005] = QStringLiteral("twice");
    t[2006] = QStringLiteral("2次");
    t[2007] = QStringLiteral("2回");
    // 502 MSG_DETECT_3_TIMES
    t[2008] = QStringLiteral("3次");
    t[2009] = QStringLiteral("3 times");
    t[2010] = QStringLiteral("3次");
    t[2011] = QStringLiteral("3回");
    // 503 MSG_DETECT_4_TIMES
    t[2012] = QStringLiteral("4次");
    t[2013] = QStringLiteral("4 times");
    t[2014] = QStringLiteral("4次");
    t[2015] = QStringLiteral("4回");
    // 504 MSG_DETECT_5_TIMES
    t[2016] = QStringLiteral("5次");
    t[2017] = QStringLiteral("5 times");
    t[2018] = QStringLiteral("5次");
    t[2019] = QStringLiteral("5回");
    // 505 MSG_DETECT_6_TIMES
    t[2020] = QStringLiteral("6次");
    t[2021] = QStringLiteral("6 times");
    t[2022] = QStringLiteral("6次");
    t[2023] = QStringLiteral("6回");
    // 506 MSG_DETECT_7_TIMES
    t[2024] = QStringLiteral("7次");
    t[2025] = QStringLiteral("7 times");
    t[2026] = QStringLiteral("7次");
    t[2027] = QStringLiteral("7回");
    // 507 MSG_DETECT_8_TIMES
    t[2028] = QStringLiteral("8次");
    t[2029] = QStringLiteral("8 times");
    t[2030] = QStringLiteral("8次");
    t[2031] = QStringLiteral("8回");
    // 508 MSG_DELAY_1ST
    t[2032] = QStringLiteral("第1次延时");
    t[2033] = QStringLiteral("1st DLY");
    t[2034] = QStringLiteral("第1次延時");
    t[2035] = QStringLiteral("1回目遅延");
    // 509 MSG_DELAY_2ND
    t[2036] = QStringLiteral("第2次延时");
    t[2037] = QStringLiteral("2nd DLY");
    t[2038] = QStringLiteral("第2次延時");
    t[2039] = QStringLiteral("2回目遅延");
    // 510 MSG_ENABLE_1ST_DETECTION
    t[2040] = QStringLiteral("启用第1次检测");
    t[2041] = QStringLiteral("Enable the 1st detection");
    t[2042] = QStringLiteral("啟用第1次檢測");
    t[2043] = QStringLiteral("1回目の検出を有効化");
    // 511 MSG_REDETECT_N
    t[2044] = QStringLiteral("%1重检");
    t[2045] = QStringLiteral("re-detect %1");
    t[2046] = QStringLiteral("%1重檢");
    t[2047] = QStringLiteral("%1再検出");
    // 512 MSG_LAST_DETECTION_NOT_SELECTED
    t[2048] = QStringLiteral("最后一次检测\r\n未选择！");
    t[2049] = QStringLiteral("No select was made for \r\n the last detection！");
    t[2050] = QStringLiteral("最後一次檢測\r\n未選擇！");
    t[2051] = QStringLiteral("最後の検出が\r\n選択されていません！");
    // 513 MSG_TIMED_EJECTOR_CUT_AFTER_PRODUCT_OK
    t[2052] = QStringLiteral("成品OK后定时切断顶针");
    t[2053] = QStringLiteral("Cut the ejector at fixed time after Prod ok");
    t[2054] = QStringLiteral("成品OK後定時切斷頂針");
    t[2055] = QStringLiteral("製品OK後、一定時間でエジェクタ遮断");
    // 514 MSG_SAME_PARAMS_ALL_MOLDS
    t[2056] = QStringLiteral("所有模具参数相同");
    t[2057] = QStringLiteral("param same for all mold");
    t[2058] = QStringLiteral("所有模具參數相同");
    t[2059] = QStringLiteral("全金型パラメータ共通");
    // 515 MSG_CUT_EJECTOR_ON_PRODUCT_ALARM
    t[2060] = QStringLiteral("成品检测报警时切断顶针信号");
    t[2061] = QStringLiteral("Cut ejector signal when pro detect alarm");
    t[2062] = QStringLiteral("成品檢測報警時切斷頂針信號");
    t[2063] = QStringLiteral("製品検出アラーム時にエジェクタ信号を遮断");
    // 516 MSG_SNAPSHOT
    t[2064] = QStringLiteral("抓拍");
    t[2065] = QStringLiteral("Snapshot");
    t[2066] = QStringLiteral("抓拍");
    t[2067] = QStringLiteral("撮影");
    // 517 MSG_DETECT
    t[2068] = QStringLiteral("检测");
    t[2069] = QStringLiteral("Detect");
    t[2070] = QStringLiteral("檢測");
    t[2071] = QStringLiteral("検出");
    // 518 MSG_ADVANCE_CUT
    t[2072] = QStringLiteral("提前切断");
    t[2073] = QStringLiteral("Advance");
    t[2074] = QStringLiteral("提前切斷");
    t[2075] = QStringLiteral("事前遮断");
    // 519 MSG_USE_EXTERNAL_TRIGGER
    t[2076] = QStringLiteral("使用外部触发");
    t[2077] = QStringLiteral("Use External Trigger");
    t[2078] = QStringLiteral("使用外部觸發");
    t[2079] = QStringLiteral("外部トリガーを使用");
    // 520 MSG_ENABLE_WHITE_COUNT
    t[2080] = QStringLiteral("启用白点数");
    t[2081] = QStringLiteral("Enable white number");
    t[2082] = QStringLiteral("啟用白點數");
    t[2083] = QStringLiteral("白点数を有効化");
    // 521 MSG_WHITE_COUNT
    t[2084] = QStringLiteral("白点数");
    t[2085] = QStringLiteral("white num");
    t[2086] = QStringLiteral("白點數");
    t[2087] = QStringLiteral("白点数");
    // 522 MSG_ALARM_COUNT
    t[2088] = QStringLiteral("报警数量");
    t[2089] = QStringLiteral("Number");
    t[2090] = QStringLiteral("報警數量");
    t[2091] = QStringLiteral("アラーム数");
    // 523 MSG_NOT_CUT
    t[2092] = QStringLiteral("不切断");
    t[2093] = QStringLiteral("Not Cut");
    t[2094] = QStringLiteral("不切斷");
    t[2095] = QStringLiteral("遮断しない");
    // 524 MSG_DEBOUNCE_TIME
    t[2096] = QStringLiteral("消抖\r\n时间");
    t[2097] = QStringLiteral("Shake \r\nerase");
    t[2098] = QStringLiteral("消抖\r\n時間");
    t[2099] = QStringLiteral("チャタリング\r\n除去");
    // 525 MSG_NET_PORT_STATE
    t[2100] = QStringLiteral("网口状态");
    t[2101] = QStringLiteral("Net Port State");
    t[2102] = QStringLiteral("網口狀態");
    t[2103] = QStringLiteral("ネットワークポート状態");
    // 526 MSG_RESTORE_DEFAULTS
    t[2104] = QStringLiteral("恢复默认");
    t[2105] = QStringLiteral("Restore");
    t[2106] = QStringLiteral("恢復默認");
    t[2107] = QStringLiteral("デフォルトに戻す");
    // 527 MSG_CONFIRM_RESTORE_DEFAULTS
    t[2108] = QStringLiteral("确定要恢复默认设置吗");
    t[2109] = QStringLiteral("Are you sure you want to \r\n re年store the default settings");
    t[2110] = QStringLiteral("確定要恢復默認設置嗎");
    t[2111] = QStringLiteral("デフォルト設定を復元\nしてもよろしいですか？");
    // 528 MSG_STATE_DETECTED
    t[2112] = QStringLiteral("已检测");
    t[2113] = QStringLiteral("detected");
    t[2114] = QStringLiteral("已檢測");
    t[2115] = QStringLiteral("検出済");
    // 529 MSG_STATE_WAITING
    t[2116] = QStringLiteral("等待中");
    t[2117] = QStringLiteral("Waiting");
    t[2118] = QStringLiteral("等待中");
    t[2119] = QStringLiteral("待機中");
    // 540 MSG_SECONDS_SUFFIX
    t[2160] = QStringLiteral("秒");
    t[2161] = QStringLiteral("S");
    t[2162] = QStringLiteral("秒");
    t[2163] = QStringLiteral("秒");
    // 541 MSG_PRODUCTION_STATISTICS
    t[2164] = QStringLiteral("生产统计");
    t[2165] = QStringLiteral("statistics");
    t[2166] = QStringLiteral("生產統計");
    t[2167] = QStringLiteral("生産統計");
    // 542 MSG_OK_TOTAL
    t[2168] = QStringLiteral("OK总数");
    t[2169] = QStringLiteral("OK total");
    t[2170] = QStringLiteral("OK總數");
    t[2171] = QStringLiteral("OK総数");
    // 543 MSG_NG_TOTAL
    t[2172] = QStringLiteral("NG总数");
    t[2173] = QStringLiteral("NG total");
    t[2174] = QStringLiteral("NG總數");
    t[2175] = QStringLiteral("NG総数");
    // 544 MSG_STATISTICS_FILE_ERROR
    t[2176] = QStringLiteral("生产统计文件错误，请还原参数组\r\n或联系供应商");
    t[2177] = QStringLiteral("Res statistics file error, please \r\n restore parameter group \r\n or contact supplier");
    t[2178] = QStringLiteral("生產統計檔案錯誤，請還原參數組\r\n或聯繫供應商");
    t[2179] = QStringLiteral("生産統計ファイルエラー。\r\nパラメータグループを復元するか、\r\nサプライヤーに連絡してください");
    // 545 MSG_MORNING_SHIFT
    t[2180] = QStringLiteral("早班");
    t[2181] = QStringLiteral("Morning Shift");
    t[2182] = QStringLiteral("早班");
    t[2183] = QStringLiteral("早番");
    // 546 MSG_NIGHT_SHIFT
    t[2184] = QStringLiteral("晚班");
    t[2185] = QStringLiteral("Night Shift");
    t[2186] = QStringLiteral("晚班");
    t[2187] = QStringLiteral("夜勤");
    // 547 MSG_PRODUCTION_TOTAL
    t[2188] = QStringLiteral("生产总数");
    t[2189] = QStringLiteral("Production total");
    t[2190] = QStringLiteral("生產總數");
    t[2191] = QStringLiteral("生産総数");
    // 548 MSG_NG_TOTAL_FREQUENCY
    t[2192] = QStringLiteral("NG总数 / 频率");
    t[2193] = QStringLiteral("NG Total / frequency");
    t[2194] = QStringLiteral("NG總數 / 頻率");
    t[2195] = QStringLiteral("NG総数 / 頻度");
    // 549 MSG_MORNING_NIGHT_SHIFT
    t[2196] = QStringLiteral("早班 / 晚班");
    t[2197] = QStringLiteral("");
    t[2198] = QStringLiteral("早班 / 晚班");
    t[2199] = QStringLiteral("早番/夜勤");
    // 550 MSG_PLANNED_OUTPUT
    t[2200] = QStringLiteral("计划产量");
    t[2201] = QStringLiteral("Planned output");
    t[2202] = QStringLiteral("計劃產量");
    t[2203] = QStringLiteral("計画生産数");
    // 551 MSG_RESTORE_FACTORY_SETTINGS
    t[2204] = QStringLiteral("恢复\r\n出厂设置");
    t[2205] = QStringLiteral("restore \r\nfactory set");
    t[2206] = QStringLiteral("恢復\r\n出廠設置");
    t[2207] = QStringLiteral("工場出荷時\r\n設定に戻す");
    // 552 MSG_STATISTICS_FILE_MISSING_RESTART
    t[2208] = QStringLiteral("统计文件不存在，需要重启来生成它");
    t[2209] = QStringLiteral("");
    t[2210] = QStringLiteral("統計檔案不存在，需要重啓來生成它");
    t[2211] = QStringLiteral("統計ファイルが存在しません。\n生成するには再起動が必要です");
    // 553 MSG_STAMPING
    t[2212] = QStringLiteral("冲压");
    t[2213] = QStringLiteral("");
    t[2214] = QStringLiteral("衝壓");
    t[2215] = QStringLiteral("押し抜く");
    // 554 MSG_USE_STATISTICS
    t[2216] = QStringLiteral("使用统计");
    t[2217] = QStringLiteral("Use statistic");
    t[2218] = QStringLiteral("使用統計");
    t[2219] = QStringLiteral("統計を使用");
    // 555 MSG_TEMPERATURE_ALARM_CONTROLS_CLAMP
    t[2220] = QStringLiteral("温度报警控制合模");
    t[2221] = QStringLiteral("");
    t[2222] = QStringLiteral("溫度報警控制合模");
    t[2223] = QStringLiteral("温度警報制御型締");
    // 556 MSG_STOP_DETECTION_PASSWORD_PROTECTION
    t[2224] = QStringLiteral("停止检测密码保护");
    t[2225] = QStringLiteral("stop detect password protection");
    t[2226] = QStringLiteral("停止檢測密碼保護");
    t[2227] = QStringLiteral("検出停止のパスワード保護");
    // 557 MSG_PARAM_GROUP_LABEL
    t[2228] = QStringLiteral("参数组:");
    t[2229] = QStringLiteral("");
    t[2230] = QStringLiteral("參數組:");
    t[2231] = QStringLiteral("");
    // 558 MSG_USE_LOG
    t[2232] = QStringLiteral("使用日志");
    t[2233] = QStringLiteral("Use Log");
    t[2234] = QStringLiteral("使用日誌");
    t[2235] = QStringLiteral("ログを使用");
    // 559 MSG_PREVIOUS_TEMPLATE
    t[2236] = QStringLiteral("上一张\r\n模板");
    t[2237] = QStringLiteral("Previous \r\nTemplate");
    t[2238] = QStringLiteral("上一張\r\n範本");
    t[2239] = QStringLiteral("前の\r\nテンプレート");
    // 560 MSG_NEXT_TEMPLATE
    t[2240] = QStringLiteral("下一张\r\n模板");
    t[2241] = QStringLiteral("Next  \r\nTemplate");
    t[2242] = QStringLiteral("下一張\r\n範本");
    t[2243] = QStringLiteral("次の\r\nテンプレート");
    // 561 MSG_DIRECTION_RECOGNITION
    t[2244] = QStringLiteral("方向识别");
    t[2245] = QStringLiteral("");
    t[2246] = QStringLiteral("方向識別");
    t[2247] = QStringLiteral("方向認識");
    // 562 MSG_CUT_CLAMP_ON_MOLD_ALARM
    t[2248] = QStringLiteral("模具检测报警时切断合模信号");
    t[2249] = QStringLiteral("Cut clamp signal when mold detect alarm");
    t[2250] = QStringLiteral("模具檢測報警時切斷合模信號");
    t[2251] = QStringLiteral("金型検出アラーム時に型締め信号を遮断");
    // 563 MSG_PALETTE_RAINBOW
    t[2252] = QStringLiteral("彩虹色编码");
    t[2253] = QStringLiteral("Rainbow color coding");
    t[2254] = QStringLiteral("彩虹色編碼");
    t[2255] = QStringLiteral("レインボーカラー");
    // 564 MSG_PALETTE_HOT_METAL
    t[2256] = QStringLiteral("热金属编码");
    t[2257] = QStringLiteral("Hot metal code");
    t[2258] = QStringLiteral("熱金屬編碼");
    t[2259] = QStringLiteral("ホットメタル");
    // 565 MSG_PALETTE_WHITE_HOT
    t[2260] = QStringLiteral("白热编码");
    t[2261] = QStringLiteral("White heat coding");
    t[2262] = QStringLiteral("白熱編碼");
    t[2263] = QStringLiteral("ホワイトホット");
    // 566 MSG_PALETTE_BLACK_HOT
    t[2264] = QStringLiteral("黑热编码");
    t[2265] = QStringLiteral("Black hot coding");
    t[2266] = QStringLiteral("黑熱編碼");
    t[2267] = QStringLiteral("ブラックホット");
    // 567 MSG_ENABLE_TEMPERATURE_MEASUREMENT
    t[2268] = QStringLiteral("开启测温区域");
    t[2269] = QStringLiteral("on temperature zone");
    t[2270] = QStringLiteral("開啟測溫區域");
    t[2271] = QStringLiteral("測温領域を有効化");
    // 568 MSG_HIGH_TEMPERATURE_ALARM
    t[2272] = QStringLiteral("高温警报");
    t[2273] = QStringLiteral("High T");
    t[2274] = QStringLiteral("高溫警報");
    t[2275] = QStringLiteral("高温警報");
    // 569 MSG_LOW_TEMPERATURE_ALARM
    t[2276] = QStringLiteral("低温警报");
    t[2277] = QStringLiteral("Low T");
    t[2278] = QStringLiteral("低溫警報");
    t[2279] = QStringLiteral("低温警報");
    // 570 MSG_TEMPERATURE_ALARM
    t[2280] = QStringLiteral("温度警报");
    t[2281] = QStringLiteral("Temperature");
    t[2282] = QStringLiteral("溫度警報");
    t[2283] = QStringLiteral("温度警報");
    // 571 MSG_EMISSIVITY
    t[2284] = QStringLiteral("发射率");
    t[2285] = QStringLiteral("Emissivity");
    t[2286] = QStringLiteral("發射率");
    t[2287] = QStringLiteral("放射率");
    // 572 MSG_TEMPERATURE_SWITCH
    t[2288] = QStringLiteral("温度切换");
    t[2289] = QStringLiteral("Temperature switching");
    t[2290] = QStringLiteral("溫度切換");
    t[2291] = QStringLiteral("温度切替");
    // 573 MSG_TEMPERATURE_COMPENSATION
    t[2292] = QStringLiteral("温度补偿");
    t[2293] = QStringLiteral("compensation");
    t[2294] = QStringLiteral("溫度補償");
    t[2295] = QStringLiteral("温度補償");
    // 574 MSG_REFLECTED_TEMPERATURE
    t[2296] = QStringLiteral("反射温度");
    t[2297] = QStringLiteral("Reflection");
    t[2298] = QStringLiteral("反射溫度");
    t[2299] = QStringLiteral("反射温度");
    // 575 MSG_DISTANCE
    t[2300] = QStringLiteral("距离");
    t[2301] = QStringLiteral("distance");
    t[2302] = QStringLiteral("距離");
    t[2303] = QStringLiteral("距離");
    // 576 MSG_REC_CAMERA_DISTANCE_CHANGED
    t[2304] = QStringLiteral("，%1号相机距离从%2改为%3");
    t[2305] = QStringLiteral(", the distance of camera %1 is changed from %2 to %3");
    t[2306] = QStringLiteral("，%1號相機距離從%2改為%3");
    t[2307] = QStringLiteral("、%1号カメラの距離を%2から%3に変更する");
    // 577 MSG_REC_CAMERA_REFLECTED_TEMPERATURE_CHANGED
    t[2308] = QStringLiteral("，%1号相机反射温度从%2改为%3");
    t[2309] = QStringLiteral(", the Reflection temperature of camera %1 is changed from %2 to %3");
    t[2310] = QStringLiteral("，%1號相機反射溫度從%2改為%3");
    t[2311] = QStringLiteral("、%1号カメラの反射温度を%2から%3に変更する");
    // 579 MSG_TEMPERATURE_WAVEFORM
    t[2316] = QStringLiteral("温度波形");
    t[2317] = QStringLiteral("Temperature waveform");
    t[2318] = QStringLiteral("溫度波形");
    t[2319] = QStringLiteral("温度波形");
    // 580 MSG_DELAY_PULSE
    t[2320] = QStringLiteral("延时脉冲");
    t[2321] = QStringLiteral("delay pulse");
    t[2322] = QStringLiteral("延時脈衝");
    t[2323] = QStringLiteral("遅延パルス");
    // 581 MSG_TEMPERATURE_RANGE
    t[2324] = QStringLiteral("温度范围");
    t[2325] = QStringLiteral("temperature range");
    t[2326] = QStringLiteral("溫度範圍");
    t[2327] = QStringLiteral("温度範囲");
    // 582 MSG_MATCH_TEMPLATE_BRIGHTNESS
    t[2328] = QStringLiteral("匹配模板亮度");
    t[2329] = QStringLiteral("Match template brightness");
    t[2330] = QStringLiteral("匹配範本亮度");
    t[2331] = QStringLiteral("テンプレート輝度に合わせる");
    // 583 MSG_ANGLE_CORRECTION
    t[2332] = QStringLiteral("角度校正");
    t[2333] = QStringLiteral("Angle correction");
    t[2334] = QStringLiteral("角度校正");
    t[2335] = QStringLiteral("角度補正");
    // 584 MSG_ALL_DETECTIONS
    t[2336] = QStringLiteral("所有检测");
    t[2337] = QStringLiteral("All detect");
    t[2338] = QStringLiteral("所有檢測");
    t[2339] = QStringLiteral("全検出");
    // 585 MSG_ALL_CAMERAS
    t[2340] = QStringLiteral("所有相机");
    t[2341] = QStringLiteral("All Camera");
    t[2342] = QStringLiteral("所有相機");
    t[2343] = QStringLiteral("全カメラ");
    // 586 MSG_CAMERA_N
    t[2344] = QStringLiteral("%1号相机");
    t[2345] = QStringLiteral("Camera %1");
    t[2346] = QStringLiteral("%1號相機");
    t[2347] = QStringLiteral("%1号カメラ");
    // 587 MSG_TOTAL
    t[2348] = QStringLiteral("总数");
    t[2349] = QStringLiteral("Total");
    t[2350] = QStringLiteral("總數");
    t[2351] = QStringLiteral("合計");
    // 588 MSG_NG_RATE
    t[2352] = QStringLiteral("NG率");
    t[2353] = QStringLiteral("NG rate");
    t[2354] = QStringLiteral("NG率");
    t[2355] = QStringLiteral("NG率");
    // 589 MSG_QUALIFIED_COUNT
    t[2356] = QStringLiteral("合格数");
    t[2357] = QStringLiteral("Number of qualified");
    t[2358] = QStringLiteral("合格數");
    t[2359] = QStringLiteral("合格数");
    // 590 MSG_ANOMALY_COUNT
    t[2360] = QStringLiteral("异常数");
    t[2361] = QStringLiteral("Number of anomaly");
    t[2362] = QStringLiteral("異常數");
    t[2363] = QStringLiteral("異常数");
    // 591 MSG_DETECTION_NO_N
    t[2364] = QStringLiteral("%1 号检测");
    t[2365] = QStringLiteral("No.%1 detect");
    t[2366] = QStringLiteral("%1 號檢測");
    t[2367] = QStringLiteral("%1 号検出");
    // 592 MSG_ROI_NO_N
    t[2368] = QStringLiteral("%1 号区域");
    t[2369] = QStringLiteral("No.%1 ROI");
    t[2370] = QStringLiteral("%1 號區域");
    t[2371] = QStringLiteral("%1 番エリア");
    // 593 MSG_HALF_HOUR
    t[2372] = QStringLiteral("30分钟");
    t[2373] = QStringLiteral("30min");
    t[2374] = QStringLiteral("30分鐘");
    t[2375] = QStringLiteral("30分");
    // 594 MSG_N_HOURS
    t[2376] = QStringLiteral("%1 小时");
    t[2377] = QStringLiteral("%1 hour");
    t[2378] = QStringLiteral("%1 小時");
    t[2379] = QStringLiteral("%1 時間");
    // 595 MSG_N_DAYS
    t[2380] = QStringLiteral("%1 天");
    t[2381] = QStringLiteral("%1 day");
    t[2382] = QStringLiteral("%1 天");
    t[2383] = QStringLiteral("%1 日");
    // 596 MSG_TIME
    t[2384] = QStringLiteral("时间");
    t[2385] = QStringLiteral("time");
    t[2386] = QStringLiteral("時間");
    t[2387] = QStringLiteral("時間");
    // 597 MSG_TEMPERATURE
    t[2388] = QStringLiteral("温度");
    t[2389] = QStringLiteral("temperature");
    t[2390] = QStringLiteral("溫度");
    t[2391] = QStringLiteral("温度");
    // 598 MSG_ENABLE_BIG_DATA_NETWORKING
    t[2392] = QStringLiteral("是否启用大数据联网");
    t[2393] = QStringLiteral("Whether to enable big data networking");
    t[2394] = QStringLiteral("是否啟用大數據聯網");
    t[2395] = QStringLiteral("ビッグデータ連携を有効にするか");
    // 599 MSG_TRANSMIT_VIDEO_QUESTION
    t[2396] = QStringLiteral("是否传输视频");
    t[2397] = QStringLiteral("Whether to transmit video");
    t[2398] = QStringLiteral("是否傳輸視頻");
    t[2399] = QStringLiteral("ビデオを転送するか");
    // 600 MSG_NATIVE_ID
    t[2400] = QStringLiteral("本机ID");
    t[2401] = QStringLiteral("Native ID");
    t[2402] = QStringLiteral("本機ID");
    t[2403] = QStringLiteral("本機ID");
    // 601 MSG_SERVER_PORT
    t[2404] = QStringLiteral("服务器端口：");
    t[2405] = QStringLiteral("Server port:");
    t[2406] = QStringLiteral("伺服器連接埠：");
    t[2407] = QStringLiteral("サーバーポート：");
    // 602 MSG_SERVER_ADDRESS
    t[2408] = QStringLiteral("服务器地址：");
    t[2409] = QStringLiteral("server address:");
    t[2410] = QStringLiteral("伺服器位址：");
    t[2411] = QStringLiteral("サーバーアドレス：");
    // 603 MSG_PEER_COMMUNICATION_FAILED
    t[2412] = QStringLiteral("与tovo通讯不成功");
    t[2413] = QStringLiteral("Unsuccessful communication with Tovo");
    t[2414] = QStringLiteral("與tovo通訊不成功");
    t[2415] = QStringLiteral("tovo との通信に失敗しました");
    // 604 MSG_SERVER_CONNECT_FAILED
    t[2416] = QStringLiteral("连接服务器失败");
    t[2417] = QStringLiteral("Failed to connect to the server");
    t[2418] = QStringLiteral("連接伺服器失敗");
    t[2419] = QStringLiteral("サーバーへの接続に失敗しました");
    // 605 MSG_NETWORKING_PROGRAM_NOT_STARTED
    t[2420] = QStringLiteral("联网程序未启动");
    t[2421] = QStringLiteral("Networking program not started");
    t[2422] = QStringLiteral("聯網程式未啟動");
    t[2423] = QStringLiteral("ネットワークプログラムが起動していません");
    // 606 MSG_MACHINE_NOT_REGISTERED
    t[2424] = QStringLiteral("本机未在服务器上注册");
    t[2425] = QStringLiteral("This machine is not registered on the server");
    t[2426] = QStringLiteral("本機未在伺服器上註冊");
    t[2427] = QStringLiteral("本機はサーバーに登録されていません");
    // 607 MSG_CONNECTION_SUCCESSFUL
    t[2428] = QStringLiteral("连接成功");
    t[2429] = QStringLiteral("Connection successful");
    t[2430] = QStringLiteral("連接成功");
    t[2431] = QStringLiteral("接続成功");
    // 608 MSG_STATIC_ADDRESS
    t[2432] = QStringLiteral("静态");
    t[2433] = QStringLiteral("static state");
    t[2434] = QStringLiteral("靜態");
    t[2435] = QStringLiteral("静的");
    // 609 MSG_AUTOMATIC_ADDRESS
    t[2436] = QStringLiteral("自动获取");
    t[2437] = QStringLiteral("Automatically");
    t[2438] = QStringLiteral("自動獲取");
    t[2439] = QStringLiteral("自動取得");
    // 610 MSG_CONNECTION_MODE
    t[2440] = QStringLiteral("连接方式");
    t[2441] = QStringLiteral("Connection mode");
    t[2442] = QStringLiteral("連接方式");
    t[2443] = QStringLiteral("接続方式");
    // 611 MSG_DEFAULT_GATEWAY
    t[2444] = QStringLiteral("默认网关");
    t[2445] = QStringLiteral("Default gateway");
    t[2446] = QStringLiteral("預設閘道");
    t[2447] = QStringLiteral("デフォルトゲートウェイ");
    // 612 MSG_DEFAULT_DNS
    t[2448] = QStringLiteral("默认DNS");
    t[2449] = QStringLiteral("Default DNS");
    t[2450] = QStringLiteral("預設DNS");
    t[2451] = QStringLiteral("デフォルトDNS");
    // 613 MSG_ENABLE_NETWORK_CARD
    t[2452] = QStringLiteral("是否启用此网卡");
    t[2453] = QStringLiteral("Whether to enable this network card");
    t[2454] = QStringLiteral("是否啟用此網卡");
    t[2455] = QStringLiteral("このネットワークカードを有効にするか");
    // 614 MSG_WIFI_NAME_LABEL
    t[2456] = QStringLiteral("wifi名称:");
    t[2457] = QStringLiteral("name:");
    t[2458] = QStringLiteral("wifi名:");
    t[2459] = QStringLiteral("名称");
    // 615 MSG_VERSION_LIBRARY
    t[2460] = QStringLiteral("版本\r\n库");
    t[2461] = QStringLiteral("version\r\nLibrary");
    t[2462] = QStringLiteral("版本\r\n庫");
    t[2463] = QStringLiteral("バージョン\r\nライブラリ");
    // 616 MSG_CONFIRM_CLEAR_COUNT
    t[2464] = QStringLiteral("确定要清除\r\n计数吗？");
    t[2465] = QStringLiteral("Are you sure you want to clear\r\n the count");
    t[2466] = QStringLiteral("確定要清除\r\n計數嗎？");
    t[2467] = QStringLiteral("カウントをクリアしても\r\nよろしいですか？");
    // 617 MSG_TEMPERATURE_TYPE
    t[2468] = QStringLiteral("温度类型");
    t[2469] = QStringLiteral("type");
    t[2470] = QStringLiteral("溫度類型");
    t[2471] = QStringLiteral("温度タイプ");
    // 618 MSG_REC_TEMPERATURE_ALARM_SETTINGS
    t[2472] = QStringLiteral("温度警报，低温警报为%1，高温警报为%2，发射率为%3，温度类型为%4，发射温度%5，温度补偿%6");
    t[2473] = QStringLiteral("Temperature alarm, low alarm %1, high alarm %2, emissivity %3, temperature type %4, emission temperature %5, temperature compensation %6");
    t[2474] = QStringLiteral("溫度警報，低溫警報為%1，高溫警報為%2，發射率為%3，溫度類型為%4，發射溫度%5，溫度補償%6");
    t[2475] = QStringLiteral("温度警報、低温警報は%1、高温警報は%2、放射率は%3、温度タイプは%4、放射温度は%5、温度補償は%6");
    // 619 MSG_REC_TEMPERATURE_ALARM_CHANGES
    t[2476] = QStringLiteral("温度警报%1%2%3%4%5%6");
    t[2477] = QStringLiteral("Temperature alarm %1%2%3%4%5%6");
    t[2478] = QStringLiteral("溫度警報%1%2%3%4%5%6");
    t[2479] = QStringLiteral("温度警報%1%2%3%4%5%6");
    // 620 MSG_REC_LOW_TEMPERATURE_ALARM_CHANGED
    t[2480] = QStringLiteral("，低温警报从%1改为%2");
    t[2481] = QStringLiteral(", Changing the Low temperature alarm from %1 to %2");
    t[2482] = QStringLiteral("，低温警報從%1改為%2");
    t[2483] = QStringLiteral("、低温警報を%1から%2に変更する");
    // 621 MSG_REC_HIGH_TEMPERATURE_ALARM_CHANGED
    t[2484] = QStringLiteral("，高温警报从%1改为%2");
    t[2485] = QStringLiteral(", Changing the High temperature alarm from %1 to %2");
    t[2486] = QStringLiteral("，高温警報從%1改為%2");
    t[2487] = QStringLiteral("、高温警报を%1から%2に変更する");
    // 622 MSG_REC_EMISSIVITY_CHANGED
    t[2488] = QStringLiteral("，发射率从%1改为%2");
    t[2489] = QStringLiteral(", Changing the emissivity from %1 to %2");
    t[2490] = QStringLiteral("，發射率從%1改為%2");
    t[2491] = QStringLiteral("、放射率を%1から%2に変更する");
    // 623 MSG_REC_TEMPERATURE_TYPE_CHANGED
    t[2492] = QStringLiteral("，温度类型从%1改为%2");
    t[2493] = QStringLiteral(", Changing the Temperature type from %1 to %2");
    t[2494] = QStringLiteral("，溫度類型從%1改為%2");
    t[2495] = QStringLiteral("、温度タイプを%1から%2に変更する");
    // 624 MSG_REC_REFLECTED_TEMPERATURE_CHANGED
    t[2496] = QStringLiteral("，反射温度从%1改为%2");
    t[2497] = QStringLiteral(", Changing the Reflection temperature from %1 to %2");
    t[2498] = QStringLiteral("，反射溫度從%1改為%2");
    t[2499] = QStringLiteral("、反射温度を%1から%2に変更する");
    // 625 MSG_REC_TEMPERATURE_COMPENSATION_CHANGED
    t[2500] = QStringLiteral("，温度补偿从%1改为%2");
    t[2501] = QStringLiteral(", Changing the Temperature compensation from %1 to %2");
    t[2502] = QStringLiteral("，溫度補償從%1改為%2");
    t[2503] = QStringLiteral("、温度補償を%1から%2に変更する");
    // 626 MSG_CONTINUOUS_TIMED_DETECTION
    t[2504] = QStringLiteral("连续采集定时检测");
    t[2505] = QStringLiteral("Continuous collection and timed detection");
    t[2506] = QStringLiteral("連續採集定時檢測");
    t[2507] = QStringLiteral("連続収集タイミング検出");
    // 627 MSG_LOG_FOLDER_NOT_WRITABLE
    t[2508] = QStringLiteral("日志文件夹无法写入，日志只输出到标准错误，请检查磁盘");
    t[2509] = QStringLiteral("The log folder cannot be written: the log goes to standard error only. Please check the disk");
    t[2510] = QStringLiteral("日誌資料夾無法寫入，日誌只輸出到標準錯誤，請檢查磁碟");
    t[2511] = QStringLiteral("ログフォルダに書き込めません。ログは標準エラーにのみ出力されます。ディスクを確認してください");
    // 628 MSG_REC_FILE_MOVED_ASIDE
    t[2512] = QStringLiteral("%1 已损坏，另存为 %2，已换用新文件");
    t[2513] = QStringLiteral("%1 was damaged: kept as %2, a fresh file is in use");
    t[2514] = QStringLiteral("%1 已損壞，另存為 %2，已換用新檔案");
    t[2515] = QStringLiteral("%1 が破損していたため %2 として保存し、新しいファイルを使用しています");
    // 629 MSG_PARAM_FACTORY_COPY_IN_USE
    t[2516] = QStringLiteral("PARAM.db 已损坏，另存为 %1，已换用出厂参数。关闭此提示后开始检测");
    t[2517] = QStringLiteral("PARAM.db was damaged: kept as %1, the factory parameters are in use. Detection starts when this note is closed");
    t[2518] = QStringLiteral("PARAM.db 已損壞，另存為 %1，已換用出廠參數。關閉此提示後開始檢測");
    t[2519] = QStringLiteral("PARAM.db が破損していたため %1 として保存し、工場出荷時のパラメータを使用しています。この通知を閉じると検出を開始します");
    // 630 MSG_REC_SAVE_CAMERA_SERIAL
    t[2520] = QStringLiteral("保存相机序列号 %1: %2");
    t[2521] = QStringLiteral("Save SN %1: %2");
    t[2522] = QStringLiteral("保存相機序號 %1: %2");
    t[2523] = QStringLiteral("カメラのシリアル番号を保存 %1: %2");
}
