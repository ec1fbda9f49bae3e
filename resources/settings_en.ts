<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
    <context>
        <name>CameraParamWidget</name>
        <message>
            <source>启用</source>
            <translation>Enable</translation>
        </message>
        <message>
            <source>曝光时间</source>
            <translation>Exposure</translation>
        </message>
        <message>
            <source>发射率</source>
            <translation>Emissivity</translation>
        </message>
        <message>
            <source>增益调节</source>
            <translation>Gain</translation>
        </message>
        <message>
            <source>反射温度</source>
            <translation>Reflected temp.</translation>
        </message>
        <message>
            <source>清晰度</source>
            <translation>Clarity</translation>
        </message>
        <message>
            <source>大气温度</source>
            <translation>Ambient temp.</translation>
        </message>
        <message>
            <source>真实度</source>
            <translation>Truth</translation>
        </message>
        <message>
            <source>温度范围</source>
            <translation>Temp. range</translation>
        </message>
        <message>
            <source>Gamma</source>
            <translation>Gamma</translation>
        </message>
        <message>
            <source>目标距离</source>
            <translation>Distance</translation>
        </message>
        <message>
            <source>参数开关</source>
            <translation>Switches</translation>
        </message>
        <message>
            <source>水平镜像</source>
            <translation>Mirror horizontally</translation>
        </message>
        <message>
            <source>垂直镜像</source>
            <translation>Mirror vertically</translation>
        </message>
        <message>
            <source>连续采集定时检测</source>
            <translation>Timed detection on continuous capture</translation>
        </message>
        <message>
            <source>排序</source>
            <translation>Order</translation>
        </message>
        <message>
            <source>%1 号相机</source>
            <translation>Camera %1</translation>
        </message>
    </context>
    <context>
        <name>SystemParamDialog</name>
        <message>
            <source>参数设置</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>系统参数</source>
            <translation>System</translation>
        </message>
        <message>
            <source>相机参数</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>输入输出</source>
            <translation>Input/Output</translation>
        </message>
        <message>
            <source>网络设置</source>
            <translation>Network</translation>
        </message>
        <message>
            <source>高级参数</source>
            <translation>Advanced</translation>
        </message>
        <message>
            <source>操作记录</source>
            <translation>Records</translation>
        </message>
        <message>
            <source>所有相机均未启用，请重新确认要启用的相机</source>
            <translation>No camera is enabled. Please check which cameras to enable.</translation>
        </message>
        <message>
            <source>角度矫正</source>
            <translation>Angle correction</translation>
        </message>
        <message>
            <source>图像放大缩小</source>
            <translation>Image zoom</translation>
        </message>
        <message>
            <source>工作模式</source>
            <translation>Working mode</translation>
        </message>
        <message>
            <source>参数保存失败，重启后将恢复原来的参数！</source>
            <translation>The parameters could not be saved; the old ones come back at the next start!</translation>
        </message>
    </context>
    <context>
        <name>VersionDownloadDialog</name>
        <message>
            <source>退出</source>
            <translation>Exit</translation>
        </message>
        <message>
            <source>上一页</source>
            <translation>Previous</translation>
        </message>
        <message>
            <source>下一页</source>
            <translation>Next</translation>
        </message>
        <message>
            <source>是否开始下载该版本?</source>
            <translation>Download this version?</translation>
        </message>
        <message>
            <source>下载中...</source>
            <translation>Downloading...</translation>
        </message>
        <message>
            <source>下载成功
重启后自动更新</source>
            <translation>Download complete
Applied at restart</translation>
        </message>
        <message>
            <source>下载失败</source>
            <translation>Download failed</translation>
        </message>
        <message>
            <source>未设置更新包签名公钥</source>
            <translation>No update signing key set</translation>
        </message>
        <message>
            <source>版本库</source>
            <translation>Version library</translation>
        </message>
        <message>
            <source>网络异常无法访问</source>
            <translation>Network error: server unreachable</translation>
        </message>
    </context>
    <context>
        <name>SystemParamWidget</name>
        <message>
            <source>成品延時</source>
            <translation>Product delay</translation>
        </message>
        <message>
            <source>模腔延时</source>
            <translation>Cavity delay</translation>
        </message>
        <message>
            <source>一次延时</source>
            <translation>First delay</translation>
        </message>
        <message>
            <source>二次延时</source>
            <translation>Second delay</translation>
        </message>
        <message>
            <source>模腔重检</source>
            <translation>Cavity re-check</translation>
        </message>
        <message>
            <source>过滤尺寸</source>
            <translation>Filter size</translation>
        </message>
        <message>
            <source>报警面积</source>
            <translation>Alarm area</translation>
        </message>
        <message>
            <source>启用成品检测</source>
            <translation>Enable product detection</translation>
        </message>
        <message>
            <source>半自动</source>
            <translation>Semi-automatic</translation>
        </message>
        <message>
            <source>运动矫正</source>
            <translation>Motion correction</translation>
        </message>
        <message>
            <source>模腔参数同步成品参数</source>
            <translation>Cavity follows product</translation>
        </message>
        <message>
            <source>启用密码保护</source>
            <translation>Password protection</translation>
        </message>
        <message>
            <source>模板自动更新</source>
            <translation>Template auto update</translation>
        </message>
        <message>
            <source>清零</source>
            <translation>Clear</translation>
        </message>
        <message>
            <source>简体中文</source>
            <translation>简体中文</translation>
        </message>
        <message>
            <source>繁體中文</source>
            <translation>繁體中文</translation>
        </message>
        <message>
            <source>日文</source>
            <translation>日本語</translation>
        </message>
        <message>
            <source>关闭电源</source>
            <translation>Power off</translation>
        </message>
        <message>
            <source>延时参数</source>
            <translation>Delays</translation>
        </message>
        <message>
            <source>NG时自动重检次数</source>
            <translation>Automatic re-checks on NG</translation>
        </message>
        <message>
            <source>功能设置</source>
            <translation>Functions</translation>
        </message>
        <message>
            <source>参数开关</source>
            <translation>Switches</translation>
        </message>
        <message>
            <source>参数管理</source>
            <translation>Management</translation>
        </message>
        <message>
            <source>计数清零</source>
            <translation>Clear counters</translation>
        </message>
        <message>
            <source>系统语言</source>
            <translation>Language</translation>
        </message>
        <message>
            <source>电源管理</source>
            <translation>Power</translation>
        </message>
        <message>
            <source>确定要清零计数吗？</source>
            <translation>Clear the production counters?</translation>
        </message>
        <message>
            <source>检测计数已被清零</source>
            <translation>Production counters cleared</translation>
        </message>
    </context>
    <context>
        <name>InputOutputParamWidget</name>
        <message>
            <source>复检次数</source>
            <translation>Re-checks</translation>
        </message>
        <message>
            <source>次</source>
            <translation>times</translation>
        </message>
        <message>
            <source>报警时长</source>
            <translation>Alarm time</translation>
        </message>
        <message>
            <source>检测信号分离</source>
            <translation>Separate detection signals</translation>
        </message>
        <message>
            <source>温度检测报警不停机</source>
            <translation>No stop on temperature alarm</translation>
        </message>
        <message>
            <source>  标准</source>
            <translation>  Standard</translation>
        </message>
        <message>
            <source> 双色机</source>
            <translation> Two-colour</translation>
        </message>
        <message>
            <source> 转盘机</source>
            <translation> Turntable</translation>
        </message>
        <message>
            <source>系统功能</source>
            <translation>Machine type</translation>
        </message>
        <message>
            <source>通讯端口</source>
            <translation>Serial port</translation>
        </message>
        <message>
            <source>参数开关</source>
            <translation>Switches</translation>
        </message>
        <message>
            <source>参数调整</source>
            <translation>Machine</translation>
        </message>
    </context>
    <context>
        <name>NetworkParamWidget</name>
        <message>
            <source>IOT服务</source>
            <translation>IoT service</translation>
        </message>
        <message>
            <source>API服务</source>
            <translation>API service</translation>
        </message>
        <message>
            <source>· </source>
            <translation>· </translation>
        </message>
        <message>
            <source>启用IOT服务</source>
            <translation>Enable IoT service</translation>
        </message>
        <message>
            <source>不上传图片</source>
            <translation>No pictures</translation>
        </message>
        <message>
            <source>上传NG图</source>
            <translation>NG pictures</translation>
        </message>
        <message>
            <source>未连接</source>
            <translation>Not connected</translation>
        </message>
        <message>
            <source>开启IOT模块</source>
            <translation>IoT module</translation>
        </message>
        <message>
            <source>设置</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>设备名称</source>
            <translation>Device name</translation>
        </message>
        <message>
            <source>连接状态</source>
            <translation>Link state</translation>
        </message>
        <message>
            <source>设备二维码</source>
            <translation>Device QR code</translation>
        </message>
        <message>
            <source>未启动</source>
            <translation>Not started</translation>
        </message>
        <message>
            <source>启动失败</source>
            <translation>Start failed</translation>
        </message>
        <message>
            <source>设备过期</source>
            <translation>Device expired</translation>
        </message>
        <message>
            <source>设备离线</source>
            <translation>Device offline</translation>
        </message>
        <message>
            <source>连接成功</source>
            <translation>Connected</translation>
        </message>
        <message>
            <source>, 已经绑定</source>
            <translation>, bound</translation>
        </message>
        <message>
            <source>, 未绑定</source>
            <translation>, not bound</translation>
        </message>
    </context>
    <context>
        <name>AdvanceParamWidget</name>
        <message>
            <source>新密码</source>
            <translation>New</translation>
        </message>
        <message>
            <source>确认密码</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>图像放大缩小</source>
            <translation>Image zoom</translation>
        </message>
        <message>
            <source>参数编辑</source>
            <translation>Parameters</translation>
        </message>
        <message>
            <source>参数开关</source>
            <translation>Switches</translation>
        </message>
        <message>
            <source>参数组</source>
            <translation>Parameter groups</translation>
        </message>
        <message>
            <source>密码管理</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>导出失败</source>
            <translation>Export failed: the raw frames were kept</translation>
        </message>
    </context>
    <context>
        <name>WizardParaWidget</name>
        <message>
            <source>角度矫正</source>
            <translation>Angle correction</translation>
        </message>
        <message>
            <source>报警时长</source>
            <translation>Alarm time</translation>
        </message>
        <message>
            <source>温度检测报警不停机</source>
            <translation>No stop on temperature alarm</translation>
        </message>
        <message>
            <source>图像放大缩小</source>
            <translation>Image zoom</translation>
        </message>
    </context>
    <context>
        <name>SettingsFlows</name>
        <message>
            <source>参数组名称无效</source>
            <translation>The group name may not be empty, contain / \ .. or control characters, start with a dot or be longer than 64 characters</translation>
        </message>
        <message>
            <source>出厂参数组不能覆盖或删除</source>
            <translation>The factory group "default" cannot be overwritten or deleted</translation>
        </message>
        <message>
            <source>参数组备份失败</source>
            <translation>The parameter group could not be backed up</translation>
        </message>
        <message>
            <source>参数组恢复失败</source>
            <translation>The parameter group could not be restored; the monitor keeps its parameters</translation>
        </message>
        <message>
            <source>参数组删除失败</source>
            <translation>The parameter group could not be deleted</translation>
        </message>
        <message>
            <source>选择投影数据文件目录</source>
            <translation>Choose the update package</translation>
        </message>
        <message>
            <source>升级包未通过校验，未放置</source>
            <translation>The update package did not pass its signature check and was not placed</translation>
        </message>
    </context>
</TS>
