<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>StatisticsWidget</name>
    <message>
        <source>生产统计</source>
        <translation>Production statistics</translation>
    </message>
    <message>
        <source>相机号</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>检测号</source>
        <translation>Detection</translation>
    </message>
    <message>
        <source>区域号</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>日期时间</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Export data</translation>
    </message>
    <message>
        <source>时间检索不能为空</source>
        <translation>Please choose a time range</translation>
    </message>
    <message>
        <source>请先选择导出路径</source>
        <translation>Please choose an export folder first</translation>
    </message>
    <message>
        <source>确定是否导出</source>
        <translation>Export now?</translation>
    </message>
</context>
<context>
    <name>TemperatureChartWidget</name>
    <message>
        <source>温度波形图</source>
        <translation>Temperature chart</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>相机号</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>检测号</source>
        <translation>Detection</translation>
    </message>
    <message>
        <source>区域号</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>日期时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>定时记录</source>
        <translation>Regular</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>min</translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Export data</translation>
    </message>
    <message>
        <source>数据加载中</source>
        <translation>Loading data</translation>
    </message>
    <message>
        <source>时间检索不能为空</source>
        <translation>Please choose a time range</translation>
    </message>
    <message>
        <source>上一个导出任务未完成</source>
        <translation>The previous export has not finished</translation>
    </message>
    <message>
        <source>请先选择导出路径</source>
        <translation>Please choose an export folder first</translation>
    </message>
    <message>
        <source>确定是否导出</source>
        <translation>Export now?</translation>
    </message>
    <message>
        <source>数据导出完成</source>
        <translation>Export finished</translation>
    </message>
    <message>
        <source>数据导出失败</source>
        <translation>Export failed</translation>
    </message>
</context>
<context>
    <name>mCustomPlot</name>
    <message>
        <source>相机:%1_%2_区域:%3</source>
        <translation>Camera:%1_%2_Region:%3</translation>
    </message>
    <message>
        <source>成品检测</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>模腔检测</source>
        <translation>Cavity</translation>
    </message>
    <message>
        <source>相机:0_没有检测_区域:0</source>
        <translation>Camera:0_No detection_Region:0</translation>
    </message>
    <message>
        <source>温度°C</source>
        <translation>Temperature °C</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>区域移动</source>
        <translation>Pan</translation>
    </message>
    <message>
        <source>区域放大</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>显示标签</source>
        <translation>Labels</translation>
    </message>
    <message>
        <source>隐藏标签</source>
        <translation>No label</translation>
    </message>
    <message>
        <source>日期:%1
温度:%2</source>
        <translation>Date: %1
Temperature: %2</translation>
    </message>
</context>
</TS>
