<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>WidgetChangeCamera</name>
    <message>
        <source>相机排序</source>
        <translation>Camera order</translation>
    </message>
</context>
<context>
    <name>CameraWgt_DataWidget</name>
    <message>
        <source>模板数 %1 / %2   %3</source>
        <translation>Templates %1 / %2   %3</translation>
    </message>
</context>
<context>
    <name>CameraWgt_DataWidget_Title</name>
    <message>
        <source>相机%1</source>
        <translation>Cam%1</translation>
    </message>
    <message>
        <source>取样中</source>
        <translation>Sampling</translation>
    </message>
    <message>
        <source>停止中</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>检测中</source>
        <translation>Detecting</translation>
    </message>
    <message>
        <source>检测完</source>
        <translation>Inspected</translation>
    </message>
    <message>
        <source>等待中</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>左成品</source>
        <translation>Left product</translation>
    </message>
    <message>
        <source>成品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>左模腔</source>
        <translation>Left cavity</translation>
    </message>
    <message>
        <source>模腔</source>
        <translation>Cavity</translation>
    </message>
    <message>
        <source>右成品</source>
        <translation>Right product</translation>
    </message>
    <message>
        <source>右模腔</source>
        <translation>Right cavity</translation>
    </message>
    <message>
        <source>%1号相机 %2 %3</source>
        <translation>Cam%1 %2 %3</translation>
    </message>
    <message>
        <source>此相机未启用！</source>
        <translation>This camera is not enabled!</translation>
    </message>
</context>
<context>
    <name>CameraWgt_DataWidget_Title_Normal</name>
    <message>
        <source>帧率 </source>
        <translation>FPS </translation>
    </message>
    <message>
        <source>无图像</source>
        <translation>no image</translation>
    </message>
    <message>
        <source>NG数 </source>
        <translation>NG </translation>
    </message>
    <message>
        <source>总数 </source>
        <translation>Total </translation>
    </message>
</context>
<context>
    <name>CameraWgt_DataWidget_Title_SetROI</name>
    <message>
        <source>图片信息</source>
        <translation>Picture information</translation>
    </message>
</context>
<context>
    <name>CameraReportForm_Model</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>检测工具</source>
        <translation>Tool</translation>
    </message>
    <message>
        <source>下限</source>
        <translation>Lower</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>Upper</translation>
    </message>
    <message>
        <source>检测值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
</context>
<context>
    <name>Main_MenuBtnWidget</name>
    <message>
        <source>开始检测</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止检测</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>系统参数</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>重新取样</source>
        <translation>Resample</translation>
    </message>
    <message>
        <source>区域设置</source>
        <translation>Set areas</translation>
    </message>
    <message>
        <source>生产统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>温度波形图</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>模腔手动抓拍</source>
        <translation>Cavity capture</translation>
    </message>
    <message>
        <source>成品手动抓拍</source>
        <translation>Product capture</translation>
    </message>
</context>
<context>
    <name>CammerWidget</name>
    <message>
        <source>缺陷检测</source>
        <translation>Defect</translation>
    </message>
    <message>
        <source>斑点检测</source>
        <translation>Blob</translation>
    </message>
    <message>
        <source>忽略区域</source>
        <translation>Ignore area</translation>
    </message>
    <message>
        <source>目标定位</source>
        <translation>Locate</translation>
    </message>
    <message>
        <source>黑斑面积</source>
        <translation>Black area</translation>
    </message>
    <message>
        <source>白斑面积</source>
        <translation>White area</translation>
    </message>
    <message>
        <source>相似度</source>
        <translation>Similarity</translation>
    </message>
    <message>
        <source>白斑个数</source>
        <translation>White count</translation>
    </message>
    <message>
        <source>温度报警</source>
        <translation>Temp alarm</translation>
    </message>
    <message>
        <source>角度矫正</source>
        <translation>Angle corr.</translation>
    </message>
</context>
<context>
    <name>DottomDock_Describe_part1</name>
    <message>
        <source>周期%1秒</source>
        <translation>Cycle %1 s</translation>
    </message>
</context>
<context>
    <name>MoJuWizard</name>
    <message>
        <source>系统正在初始化，请稍后......</source>
        <translation>The system is initializing, please wait......</translation>
    </message>
    <message>
        <source>生产统计未启用
请前往高级参数设置</source>
        <translation>Production statistics are off
Turn them on in the advanced settings</translation>
    </message>
    <message>
        <source>温度波形图未启用
请前往高级参数设置</source>
        <translation>The temperature chart is off
Turn it on in the advanced settings</translation>
    </message>
    <message>
        <source>数据还未加载完成..</source>
        <translation>The data is still loading..</translation>
    </message>
</context>
<context>
    <name>DrawROIWidget</name>
    <message>
        <source>完成设定</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>不检测此模</source>
        <translation>Skip mould</translation>
    </message>
    <message>
        <source>添加为模板</source>
        <translation>Add template</translation>
    </message>
    <message>
        <source>实时↔模板</source>
        <translation>Live↔Tmpl</translation>
    </message>
    <message>
        <source>画矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>画圆形</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>画多边形</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>画手势区域</source>
        <translation>Freehand</translation>
    </message>
    <message>
        <source>复制当前区域</source>
        <translation>Copy region</translation>
    </message>
    <message>
        <source>删除选中区域</source>
        <translation>Delete sel.</translation>
    </message>
    <message>
        <source>删除全部区域</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>上一张</source>
        <translation>Prev</translation>
    </message>
    <message>
        <source>下一张</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>删除当前模板</source>
        <translation>Delete tmpl</translation>
    </message>
    <message>
        <source>重新检测</source>
        <translation>Re-check</translation>
    </message>
    <message>
        <source>模板</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>实时画面</source>
        <translation>Live picture</translation>
    </message>
    <message>
        <source>最近NG图</source>
        <translation>Latest NG</translation>
    </message>
    <message>
        <source>OK图片记录</source>
        <translation>OK pictures</translation>
    </message>
    <message>
        <source>NG图片记录</source>
        <translation>NG pictures</translation>
    </message>
    <message>
        <source>%1 号相机</source>
        <translation>Camera %1</translation>
    </message>
    <message>
        <source>全部相机</source>
        <translation>All cameras</translation>
    </message>
    <message>
        <source>左成品</source>
        <translation>Left product</translation>
    </message>
    <message>
        <source>左模腔</source>
        <translation>Left cavity</translation>
    </message>
    <message>
        <source>右成品</source>
        <translation>Right product</translation>
    </message>
    <message>
        <source>右模腔</source>
        <translation>Right cavity</translation>
    </message>
    <message>
        <source>成品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>模腔</source>
        <translation>Cavity</translation>
    </message>
    <message>
        <source>检测</source>
        <translation> </translation>
    </message>
    <message>
        <source>此相机未启用</source>
        <translation>This camera is not enabled</translation>
    </message>
    <message>
        <source>模板数 %1 / %2   %3</source>
        <translation>Templates %1 / %2   %3</translation>
    </message>
    <message>
        <source>是否保存参数的修改？</source>
        <translation>Save the parameter changes?</translation>
    </message>
    <message>
        <source>缺陷检测</source>
        <translation>Defect</translation>
    </message>
    <message>
        <source>角度矫正</source>
        <translation>Angle correction</translation>
    </message>
</context>
<context>
    <name>ImagePickForm_Source</name>
    <message>
        <source>·图片类型</source>
        <translation>· Picture type</translation>
    </message>
    <message>
        <source>·相机</source>
        <translation>· Camera</translation>
    </message>
    <message>
        <source>·检测类型</source>
        <translation>· Detection type</translation>
    </message>
    <message>
        <source>模板</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>实时画面</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>最近NG</source>
        <translation>Latest NG</translation>
    </message>
    <message>
        <source>OK记录</source>
        <translation>OK records</translation>
    </message>
    <message>
        <source>NG记录</source>
        <translation>NG records</translation>
    </message>
    <message>
        <source>%1号相机</source>
        <translation>Camera %1</translation>
    </message>
    <message>
        <source>全部相机</source>
        <translation>All cameras</translation>
    </message>
    <message>
        <source>左成品</source>
        <translation>L product</translation>
    </message>
    <message>
        <source>左模腔</source>
        <translation>L cavity</translation>
    </message>
    <message>
        <source>右成品</source>
        <translation>R product</translation>
    </message>
    <message>
        <source>右模腔</source>
        <translation>R cavity</translation>
    </message>
    <message>
        <source>检测</source>
        <translation> </translation>
    </message>
    <message>
        <source>成品检测</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>模腔检测</source>
        <translation>Cavity</translation>
    </message>
</context>
</TS>
